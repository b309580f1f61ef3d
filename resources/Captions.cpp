#include "Captions.h"

namespace Captions {
namespace {

using W = Window;

// clang-format off
constexpr Entry Table[] = {
    // Main window
    {W::Main, "TekstStart",        {"Start", "Start", "Start", "Marche"}},
    {W::Main, "TekstStop",         {"Stop", "Stopp", "Stop", "Arr\u00eat"}},
    {W::Main, "TekstNoodstop",     {"Noodstop", "Notstopp", "Emergency stop", "Arr\u00eat d'urgence"}},
    {W::Main, "LabelMainTitel3",   {"Versie 1 build 1", "Version 1 Bau 1", "Version 1 build 1", "Version 1 build 1"}},
    {W::Main, "PushbRVCBedienen",  {"RVC bedienen", "RVC bedienen", "RVC control", "Piloter la plaque tournante"}},
    {W::Main, "PushbRVCInstellen", {"RVC instellen", "RVC einstellen", "RVC configure", "R\u00e9gler le RVC"}},
    {W::Main, "PushbRVSTesten",    {"RVC testen", "RVS pr\u00fcfen", "RVC test", "Tester le RVS"}},
    {W::Main, "PushbCanInstellen", {"CAN-modulen instellen", "CAN-modul einstellen", "CAN-modules", "Modules CAN"}},
    {W::Main, "PushbUpdate",       {"Update", "Update/Revision", "Firmware Update", "Mise \u00e0 jour"}},
    {W::Main, "PushbInformatie",   {"informatie", "Information", "Information", "Informations"}},
    {W::Main, "LabelMainAdres3",   {"Tel. 000-0000000", "Tel. +00 00-0000000", "Tel. +00 00-0000000", "T\u00e9l. +00 00-0000000"}},
    {W::Main, "LabelMainAdres6",   {"Voorbeeldland", "Beispielland", "Exampleland", "Pays-Exemple"}},
    {W::Main, "PushbBroker",       {"Draaischijven op het netwerk", "Drehscheiben im Netzwerk", "Turntables on the network", "Plaques tournantes du r\u00e9seau"}},
    // Details under the fixed Dutch message that the port cannot be opened.
    {W::Main, "TekstPoortWeg",         {"De gekozen poort is niet meer aanwezig.", "Der gew\u00e4hlte Anschluss ist nicht mehr vorhanden.", "The selected port is no longer present.", "Le port choisi n'est plus pr\u00e9sent."}},
    {W::Main, "TekstPoortBestaatNiet", {"De poort bestaat niet.", "Der Anschluss existiert nicht.", "The port does not exist.", "Le port n'existe pas."}},
    {W::Main, "TekstGeenToegang",      {"Geen toegang tot de poort: een ander programma gebruikt hem, of uw gebruiker mag hem niet openen.", "Kein Zugriff auf den Anschluss: ein anderes Programm benutzt ihn, oder Ihr Benutzer darf ihn nicht \u00f6ffnen.", "No access to the port: another program is using it, or your user may not open it.", "Pas d'acc\u00e8s au port : un autre programme l'utilise, ou votre utilisateur n'a pas le droit de l'ouvrir."}},
    {W::Main, "TekstInGebruik",        {"De poort is in gebruik door een ander programma.", "Der Anschluss wird von einem anderen Programm benutzt.", "The port is in use by another program.", "Le port est utilis\u00e9 par un autre programme."}},
    {W::Main, "TekstPoortWeigert",     {"Het systeem kan de poort niet openen", "Das System kann den Anschluss nicht \u00f6ffnen", "The system cannot open the port", "Le syst\u00e8me ne peut pas ouvrir le port"}},
    {W::Main, "TekstDialout",          {"Op Linux: voeg uw gebruiker toe aan de groep 'dialout' (sudo usermod -aG dialout $USER), meld u daarna af en weer aan.", "Unter Linux: f\u00fcgen Sie Ihren Benutzer der Gruppe 'dialout' hinzu (sudo usermod -aG dialout $USER), melden Sie sich danach ab und wieder an.", "On Linux, add your user to the 'dialout' group (sudo usermod -aG dialout $USER), then log out and in again.", "Sous Linux : ajoutez votre utilisateur au groupe 'dialout' (sudo usermod -aG dialout $USER), puis fermez la session et rouvrez-la."}},
    {W::Main, "TekstSessieBezet",        {"In gebruik door een configuratiesessie vanaf %1.", "Belegt durch eine Konfigurationssitzung von %1.", "Held by a configuration session from %1.", "Occup\u00e9e par une session de configuration depuis %1."}},
    {W::Main, "TekstBrokerOnbereikbaar", {"De broker is niet bereikbaar.", "Der Broker ist nicht erreichbar.", "The broker cannot be reached.", "Le broker est injoignable."}},
    {W::Main, "TekstBrokerWeigert",      {"De broker laat deze gebruiker niet toe: controleer gebruikersnaam en wachtwoord.", "Der Broker l\u00e4sst diesen Benutzer nicht zu: Benutzername und Passwort pr\u00fcfen.", "The broker does not allow this user: check the user name and password.", "Le broker n'admet pas cet utilisateur : v\u00e9rifiez le nom d'utilisateur et le mot de passe."}},
    {W::Main, "TekstDraaischijfOffline", {"De draaischijf is offline.", "Die Drehscheibe ist offline.", "The turntable is offline.", "La plaque tournante est hors ligne."}},

    // Operation window
    {W::Bedienen, Title,                   {"RVC Bedienen", "RVC Bedienen", "RVC control", "Commande de la plaque tournante"}},
    {W::Bedienen, "LabelHuidig",           {"Huidig", "Ausfart", "Current", "Actuelle"}},
    {W::Bedienen, "LabelDoel",             {"Doel", "Ziel", "Target", "Cible"}},
    {W::Bedienen, "BtnStart",              {"Start", "Start", "Start", "Marche"}},
    {W::Bedienen, "BtnStop",               {"Stop", "Halt", "Stop", "Arr\u00eat"}},
    {W::Bedienen, "BtnKeer",               {"Keren", "Kehren", "Turn", "\u00bd tour"}},
    {W::Bedienen, "BtnNoodstop",           {"Noodstop", "Nothalt", "Emergency stop", "Arr\u00eat d'urgence"}},
    {W::Bedienen, "BtnBrugPoling",         {"Brug polariteit", "Br\u00fccke Polarit\u00e4t", "Bridge polarity", "Polarit\u00e9 du pont"}},
    {W::Bedienen, "TextFBrugPoling",       {"Brug polariteit", "Polarit\u00e4t", "Polarity", "Polarit\u00e9"}},
    {W::Bedienen, "TekstNoodstop",         {"Noodstop", "Nothalt", "Emergency stop", "Arr\u00eat d'urgence"}},
    {W::Bedienen, "TekstOpheffenNoodstop", {"Noodstop opheffen", "Nothalt aufheben", "Noodstop opheffen", "R\u00e9armer"}},
    {W::Bedienen, "LabelRelais",           {"Relais", "Relais", "Relay", "Relais"}},
    {W::Bedienen, "BtnRelais",             {"Relais", "Relais", "Relay", "Relais"}},
    {W::Bedienen, "CheckBRelais",          {"Relais", "Relais", "Relay", "Relais"}},

    // Settings window
    {W::Instellen, Title,                   {"RVC Instellen", "RVC Einstellen", "RVC configure", "R\u00e9glages du RVC"}},
    {W::Instellen, "LblVersieRVC",          {"RVC software versie", "RVC Software Version", "RVC software version", "Version du logiciel RVC"}},
    {W::Instellen, "BtnHaalWaardenOp",      {"Haal waarden op", "Werte erhalten", "Read values", "Lire les valeurs"}},
    {W::Instellen, "BtnBewaarInstellingen", {"Bewaar instellingen in RVC", "Speichern in RVC", "Write values in RVC", "\u00c9crire dans le RVC"}},
    {W::Instellen, "LblMinimumSnelheid",    {"Minimum snelheid", "Mindestgeschwindigkeit", "Minimum speed", "Vitesse minimale"}},
    {W::Instellen, "LblMaximumSnelheid",    {"Maximum snelheid", "H\u00f6chstgeschwindigkeit", "Maximum speed", "Vitesse maximale"}},
    {W::Instellen, "LblAfremOptrek",        {"Optrek / Afrem vertraging", "Beschleunigungs-/Bremsverz\u00f6gerung", "Accelaration/deceleration", "Acc\u00e9l\u00e9ration / freinage"}},
    {W::Instellen, "LblAfremPositie",       {"Aantal posities bij afremmen", "Anzahl Positionen beim Bremsen", "Positions deceleration", "Nombre de voies au freinage"}},
    {W::Instellen, "LblCorrecteEind",       {"Correctie snelheid bij eind", "Korrekturgeschwindigkeit am Ende", "Speed correction at target", "Correction de vitesse \u00e0 l'arriv\u00e9e"}},
    {W::Instellen, "LblKickStartSnelheid",  {"Kickstart snelheid", "Kickstart Geschwindigkeit", "Kickstart speed", "Vitesse d'impulsion au d\u00e9part"}},
    {W::Instellen, "LblKickStartDuur",      {"Kickstart duur", "Kickstart Zeit", "Kickstart duration", "Dur\u00e9e d'impulsion au d\u00e9part"}},
    {W::Instellen, "LblPWM",                {"Frequentie PWM", "Frequenz PWM", "Frequency PWM", "Fr\u00e9quence PWM"}},
    {W::Instellen, "LblVertragingStart",    {"Startvertraging", "Verz\u00f6gerung Start", "Delay at start", "D\u00e9lai au d\u00e9part"}},
    {W::Instellen, "LblVertragingBel",      {"Vertraging bel", "Dauer klingel", "Bell duration", "Dur\u00e9e de la sonnerie"}},
    {W::Instellen, "LblVertragingSensor",   {"Sensor noodstop vertraging", "Verz\u00f6gerung Sensor-Notstopp", "Sensor emergency delay", "D\u00e9lai d'arr\u00eat d'urgence capteur"}},
    {W::Instellen, "LblVertragingEind",     {"Vertraging bij eind", "Verz\u00f6gerung Ende", "Delay at end", "D\u00e9lai \u00e0 l'arriv\u00e9e"}},
    {W::Instellen, "LblVertragingEindafschakelen", {"Vertraging afschakelen spanning brug", "Verz\u00f6gerung ausschalten Spannung Br\u00fccke", "Delay bridge voltage", "D\u00e9lai de coupure de la tension du pont"}},

    // Sensor test window
    {W::TestRVS, Title,             {"RVS testen", "RVS Sensor Pr\u00fcfung", "RVS test", "Test du RVS"}},
    {W::TestRVS, "PushStartTesten", {"Start testen/draaien", "Start pr\u00fcfen/drehen", "Start testing/turning", "Tester/tourner"}},
    {W::TestRVS, "PushResetSensor", {"Reset sensors", "Sensor resetten", "Reset sensors", "Effacer capteurs"}},
    {W::TestRVS, "CheckBGeluid",    {"Geluid aan", "Ton", "Sound on", "Son activ\u00e9"}},
    {W::TestRVS, "LabelSensorTest", {"RVS sensor test", "RVS Sensor Pr\u00fcfung", "RVS sensor test", "Test du capteur RVS"}},

    // Broker window
    {W::Broker, Title,                   {"Broker instellen", "Broker einstellen", "Broker settings", "R\u00e9glages du broker"}},
    {W::Broker, "LabelBrokerAdres",      {"Broker (host of host:poort)", "Broker (Host oder Host:Port)", "Broker (host or host:port)", "Broker (h\u00f4te ou h\u00f4te:port)"}},
    {W::Broker, "LabelGebruiker",        {"Gebruikersnaam", "Benutzername", "User name", "Nom d'utilisateur"}},
    {W::Broker, "LabelWachtwoord",       {"Wachtwoord", "Passwort", "Password", "Mot de passe"}},
    {W::Broker, "LabelWachtwoordUitleg", {"Het wachtwoord geldt tot het programma sluit en wordt nergens bewaard.", "Das Passwort gilt, bis das Programm endet, und wird nirgends gespeichert.", "The password lasts until the program ends and is never saved.", "Le mot de passe vaut jusqu'\u00e0 la fin du programme et n'est jamais enregistr\u00e9."}},
    {W::Broker, "LabelRoot",             {"Topic-root", "Topic-Wurzel", "Topic root", "Racine des topics"}},
    {W::Broker, "PushBBewaren",          {"Bewaren", "Speichern", "Save", "Enregistrer"}},
    {W::Broker, "PushBAnnuleren",        {"Annuleren", "Abbrechen", "Cancel", "Annuler"}},
    {W::Broker, "TekstGeenBroker",       {"Geen broker ingesteld: alleen de poorten van deze computer.", "Kein Broker eingestellt: nur die Anschl\u00fcsse dieses Computers.", "No broker set: only this computer's ports.", "Aucun broker r\u00e9gl\u00e9 : seulement les ports de cet ordinateur."}},
    {W::Broker, "TekstVerbinden",        {"Verbinden met %1 \u2026", "Verbindung mit %1 \u2026", "Connecting to %1 \u2026", "Connexion \u00e0 %1 \u2026"}},
    {W::Broker, "TekstVerbonden",        {"Verbonden met %1. Draaischijven: %2", "Verbunden mit %1. Drehscheiben: %2", "Connected to %1. Turntables: %2", "Connect\u00e9 \u00e0 %1. Plaques tournantes : %2"}},
    {W::Broker, "TekstOngeldigAdres",    {"Ongeldig adres: geef een host of host:poort.", "Ung\u00fcltige Adresse: Host oder Host:Port angeben.", "Invalid address: give a host or host:port.", "Adresse invalide : indiquez un h\u00f4te ou h\u00f4te:port."}},
    {W::Broker, "TekstOngeldigeRoot",    {"Ongeldige topic-root: niveaus gescheiden door '/', zonder + of #.", "Ung\u00fcltige Topic-Wurzel: Ebenen durch '/' getrennt, ohne + oder #.", "Invalid topic root: levels joined by '/', without + or #.", "Racine des topics invalide : niveaux s\u00e9par\u00e9s par '/', sans + ni #."}},
    {W::Broker, "CheckBTls",               {"TLS (versleuteld)", "TLS (verschl\u00fcsselt)", "TLS (encrypted)", "TLS (chiffr\u00e9)"}},
    {W::Broker, "LabelCaBestand",          {"CA-bestand (leeg: systeemcertificaten)", "CA-Datei (leer: Systemzertifikate)", "CA file (empty: system certificates)", "Fichier CA (vide : certificats syst\u00e8me)"}},
    {W::Broker, "PushBCaBestand",          {"Kiezen\u2026", "W\u00e4hlen\u2026", "Browse\u2026", "Parcourir\u2026"}},
    {W::Broker, "LabelCertificaat",        {"Clientcertificaat (optioneel)", "Client-Zertifikat (optional)", "Client certificate (optional)", "Certificat client (facultatif)"}},
    {W::Broker, "PushBCertificaat",        {"Kiezen\u2026", "W\u00e4hlen\u2026", "Browse\u2026", "Parcourir\u2026"}},
    {W::Broker, "LabelSleutel",            {"Sleutel van het clientcertificaat", "Schl\u00fcssel des Client-Zertifikats", "Key of the client certificate", "Cl\u00e9 du certificat client"}},
    {W::Broker, "PushBSleutel",            {"Kiezen\u2026", "W\u00e4hlen\u2026", "Browse\u2026", "Parcourir\u2026"}},
    {W::Broker, "TekstCertificaatFilter",  {"Certificaten en sleutels (*.crt *.pem *.cer *.key);;Alle bestanden (*)", "Zertifikate und Schl\u00fcssel (*.crt *.pem *.cer *.key);;Alle Dateien (*)", "Certificates and keys (*.crt *.pem *.cer *.key);;All files (*)", "Certificats et cl\u00e9s (*.crt *.pem *.cer *.key);;Tous les fichiers (*)"}},
    {W::Broker, "TekstCertificaatZonderSleutel", {"Geef het clientcertificaat samen met zijn sleutel, of geen van beide.", "Client-Zertifikat und Schl\u00fcssel zusammen angeben, oder keines von beiden.", "Give the client certificate together with its key, or neither.", "Indiquez le certificat client avec sa cl\u00e9, ou aucun des deux."}},
    {W::Broker, "TekstBestandOnleesbaar",  {"Het bestand %1 kan niet gelezen worden.", "Die Datei %1 kann nicht gelesen werden.", "The file %1 cannot be read.", "Le fichier %1 ne peut pas \u00eatre lu."}},
    {W::Broker, "TekstTlsMislukt",         {"TLS met de broker is mislukt.", "TLS mit dem Broker ist fehlgeschlagen.", "TLS with the broker failed.", "TLS avec le broker a \u00e9chou\u00e9."}},
};
// clang-format on

} // namespace

std::span<const Entry> all()
{
    return Table;
}

bool hasCaptions(int taal)
{
    return taal >= 1 && taal <= LanguageCount;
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
