#include "Captions.h"

namespace Captions {
namespace {

using W = Window;

// clang-format off
constexpr Entry Table[] = {
    // Main window
    {W::Main, "TekstStart",        {"Start", "Start", "Start"}},
    {W::Main, "TekstStop",         {"Stop", "Stopp", "Stop"}},
    {W::Main, "TekstNoodstop",     {"Noodstop", "Notstopp", "Emergency stop"}},
    {W::Main, "LabelMainTitel3",   {"Versie 1 build 1", "Version 1 Bau 1", "Version 1 build 1"}},
    {W::Main, "PushbRVCBedienen",  {"RVC bedienen", "RVC bedienen", "RVC control"}},
    {W::Main, "PushbRVCInstellen", {"RVC instellen", "RVC einstellen", "RVC configure"}},
    {W::Main, "PushbRVSTesten",    {"RVC testen", "RVS pr\u00fcfen", "RVC test"}},
    {W::Main, "PushbCanInstellen", {"CAN-modulen instellen", "CAN-modul einstellen", "CAN-modules"}},
    {W::Main, "PushbUpdate",       {"Update", "Update/Revision", "Firmware Update"}},
    {W::Main, "PushbInformatie",   {"informatie", "Information", "Information"}},
    {W::Main, "LabelMainAdres3",   {"Tel. 000-0000000", "Tel. +00 00-0000000", "Tel. +00 00-0000000"}},
    {W::Main, "LabelMainAdres6",   {"Voorbeeldland", "Beispielland", "Exampleland"}},
    // Details under the fixed Dutch message that the port cannot be opened.
    {W::Main, "TekstPoortWeg",         {"De gekozen poort is niet meer aanwezig.", "Der gew\u00e4hlte Anschluss ist nicht mehr vorhanden.", "The selected port is no longer present."}},
    {W::Main, "TekstPoortBestaatNiet", {"De poort bestaat niet.", "Der Anschluss existiert nicht.", "The port does not exist."}},
    {W::Main, "TekstGeenToegang",      {"Geen toegang tot de poort: een ander programma gebruikt hem, of uw gebruiker mag hem niet openen.", "Kein Zugriff auf den Anschluss: ein anderes Programm benutzt ihn, oder Ihr Benutzer darf ihn nicht \u00f6ffnen.", "No access to the port: another program is using it, or your user may not open it."}},
    {W::Main, "TekstPoortWeigert",     {"Het systeem kan de poort niet openen", "Das System kann den Anschluss nicht \u00f6ffnen", "The system cannot open the port"}},
    {W::Main, "TekstDialout",          {"Op Linux: voeg uw gebruiker toe aan de groep 'dialout' (sudo usermod -aG dialout $USER), meld u daarna af en weer aan.", "Unter Linux: f\u00fcgen Sie Ihren Benutzer der Gruppe 'dialout' hinzu (sudo usermod -aG dialout $USER), melden Sie sich danach ab und wieder an.", "On Linux, add your user to the 'dialout' group (sudo usermod -aG dialout $USER), then log out and in again."}},

    // Operation window
    {W::Bedienen, Title,                   {"RVC Bedienen", "RVC Bedienen", "RVC control"}},
    {W::Bedienen, "LabelHuidig",           {"Huidig", "Ausfart", "Current"}},
    {W::Bedienen, "LabelDoel",             {"Doel", "Ziel", "Target"}},
    {W::Bedienen, "BtnStart",              {"Start", "Start", "Start"}},
    {W::Bedienen, "BtnStop",               {"Stop", "Halt", "Stop"}},
    {W::Bedienen, "BtnKeer",               {"Keren", "Kehren", "Turn"}},
    {W::Bedienen, "BtnNoodstop",           {"Noodstop", "Nothalt", "Emergency stop"}},
    {W::Bedienen, "BtnBrugPoling",         {"Brug polariteit", "Br\u00fccke Polarit\u00e4t", "Bridge polarity"}},
    {W::Bedienen, "TextFBrugPoling",       {"Brug polariteit", "Polarit\u00e4t", "Polarity"}},
    {W::Bedienen, "TekstNoodstop",         {"Noodstop", "Nothalt", "Emergency stop"}},
    {W::Bedienen, "TekstOpheffenNoodstop", {"Noodstop opheffen", "Nothalt aufheben", "Noodstop opheffen"}},
    {W::Bedienen, "LabelRelais",           {"Relais", "Relais", "Relay"}},
    {W::Bedienen, "BtnRelais",             {"Relais", "Relais", "Relay"}},
    {W::Bedienen, "CheckBRelais",          {"Relais", "Relais", "Relay"}},

    // Settings window
    {W::Instellen, Title,                   {"RVC Instellen", "RVC Einstellen", "RVC configure"}},
    {W::Instellen, "LblVersieRVC",          {"RVC software versie", "RVC Software Version", "RVC software version"}},
    {W::Instellen, "BtnHaalWaardenOp",      {"Haal waarden op", "Werte erhalten", "Read values"}},
    {W::Instellen, "BtnBewaarInstellingen", {"Bewaar instellingen in RVC", "Speichern in RVC", "Write values in RVC"}},
    {W::Instellen, "LblMinimumSnelheid",    {"Minimum snelheid", "Mindestgeschwindigkeit", "Minimum speed"}},
    {W::Instellen, "LblMaximumSnelheid",    {"Maximum snelheid", "H\u00f6chstgeschwindigkeit", "Maximum speed"}},
    {W::Instellen, "LblAfremOptrek",        {"Optrek / Afrem vertraging", "Beschleunigungs-/Bremsverz\u00f6gerung", "Accelaration/deceleration"}},
    {W::Instellen, "LblAfremPositie",       {"Aantal posities bij afremmen", "Anzahl Positionen beim Bremsen", "Positions deceleration"}},
    {W::Instellen, "LblCorrecteEind",       {"Correctie snelheid bij eind", "Korrekturgeschwindigkeit am Ende", "Speed correction at target"}},
    {W::Instellen, "LblKickStartSnelheid",  {"Kickstart snelheid", "Kickstart Geschwindigkeit", "Kickstart speed"}},
    {W::Instellen, "LblKickStartDuur",      {"Kickstart duur", "Kickstart Zeit", "Kickstart duration"}},
    {W::Instellen, "LblPWM",                {"Frequentie PWM", "Frequenz PWM", "Frequency PWM"}},
    {W::Instellen, "LblVertragingStart",    {"Startvertraging", "Verz\u00f6gerung Start", "Delay at start"}},
    {W::Instellen, "LblVertragingBel",      {"Vertraging bel", "Dauer klingel", "Bell duration"}},
    {W::Instellen, "LblVertragingSensor",   {"Sensor noodstop vertraging", "Verz\u00f6gerung Sensor-Notstopp", "Sensor emergency delay"}},
    {W::Instellen, "LblVertragingEind",     {"Vertraging bij eind", "Verz\u00f6gerung Ende", "Delay at end"}},
    {W::Instellen, "LblVertragingEindafschakelen", {"Vertraging afschakelen spanning brug", "Verz\u00f6gerung ausschalten Spannung Br\u00fccke", "Delay bridge voltage"}},

    // Sensor test window
    {W::TestRVS, Title,             {"RVS testen", "RVS Sensor Pr\u00fcfung", "RVS test"}},
    {W::TestRVS, "PushStartTesten", {"Start testen/draaien", "Start pr\u00fcfen/drehen", "Start testing/turning"}},
    {W::TestRVS, "PushResetSensor", {"Reset sensors", "Sensor resetten", "Reset sensors"}},
    {W::TestRVS, "CheckBGeluid",    {"Geluid aan", "Ton", "Sound on"}},
    {W::TestRVS, "LabelSensorTest", {"RVS sensor test", "RVS Sensor Pr\u00fcfung", "RVS sensor test"}},
};
// clang-format on

} // namespace

std::span<const Entry> all()
{
    return Table;
}

bool hasCaptions(int taal)
{
    return taal >= 1 && taal <= 3;
}

std::optional<QString> text(Window window, std::string_view target, int taal)
{
    if (!hasCaptions(taal))
        return std::nullopt;
    for (const Entry &entry : Table) {
        if (entry.window == window && target == entry.target)
            return QString::fromUtf8(entry.texts[static_cast<size_t>(taal - 1)]);
    }
    return std::nullopt;
}

} // namespace Captions
