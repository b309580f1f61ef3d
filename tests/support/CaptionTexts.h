#pragma once

#include <resources/Captions.h>

// What each window shows in Dutch, German and English, written out letter
// for letter rather than taken from the caption tables, so that a slip in
// any caption, also in a language nobody reads while testing, shows.
// "title" is the window title; a Tekst... target is a text the window keeps
// for later use; anything else is a control's objectName.
struct CaptionText
{
    Captions::Window window;
    const char *target;
    const char *dutch;
    const char *german;
    const char *english;
};

// clang-format off
inline constexpr CaptionText CaptionTexts[] = {
    {Captions::Window::Main, "TekstStart",        "Start",                 "Start",                "Start"},
    {Captions::Window::Main, "TekstStop",         "Stop",                  "Stopp",                "Stop"},
    {Captions::Window::Main, "TekstNoodstop",     "Noodstop",              "Notstopp",             "Emergency stop"},
    {Captions::Window::Main, "LabelMainTitel3",   "Versie 1 build 1",      "Version 1 Bau 1",      "Version 1 build 1"},
    {Captions::Window::Main, "PushbRVCBedienen",  "RVC bedienen",          "RVC bedienen",         "RVC control"},
    {Captions::Window::Main, "PushbRVCInstellen", "RVC instellen",         "RVC einstellen",       "RVC configure"},
    {Captions::Window::Main, "PushbRVSTesten",    "RVC testen",            "RVS prüfen",           "RVC test"},
    {Captions::Window::Main, "PushbCanInstellen", "CAN-modulen instellen", "CAN-modul einstellen", "CAN-modules"},
    {Captions::Window::Main, "PushbUpdate",       "Update",                "Update/Revision",      "Firmware Update"},
    {Captions::Window::Main, "PushbInformatie",   "informatie",            "Information",          "Information"},
    {Captions::Window::Main, "LabelMainAdres3",   "Tel. 000-0000000",      "Tel. +00 00-0000000",  "Tel. +00 00-0000000"},
    {Captions::Window::Main, "LabelMainAdres6",   "Voorbeeldland",         "Beispielland",         "Exampleland"},

    {Captions::Window::Bedienen, "title",                 "RVC Bedienen",      "RVC Bedienen",     "RVC control"},
    {Captions::Window::Bedienen, "LabelHuidig",           "Huidig",            "Ausfart",          "Current"},
    {Captions::Window::Bedienen, "LabelDoel",             "Doel",              "Ziel",             "Target"},
    {Captions::Window::Bedienen, "BtnStart",              "Start",             "Start",            "Start"},
    {Captions::Window::Bedienen, "BtnStop",               "Stop",              "Halt",             "Stop"},
    {Captions::Window::Bedienen, "BtnKeer",               "Keren",             "Kehren",           "Turn"},
    {Captions::Window::Bedienen, "BtnNoodstop",           "Noodstop",          "Nothalt",          "Emergency stop"},
    {Captions::Window::Bedienen, "BtnBrugPoling",         "Brug polariteit",   "Brücke Polarität", "Bridge polarity"},
    {Captions::Window::Bedienen, "TextFBrugPoling",       "Brug polariteit",   "Polarität",        "Polarity"},
    {Captions::Window::Bedienen, "TekstNoodstop",         "Noodstop",          "Nothalt",          "Emergency stop"},
    {Captions::Window::Bedienen, "TekstOpheffenNoodstop", "Noodstop opheffen", "Nothalt aufheben", "Noodstop opheffen"},
    {Captions::Window::Bedienen, "LabelRelais",           "Relais",            "Relais",           "Relay"},
    {Captions::Window::Bedienen, "BtnRelais",             "Relais",            "Relais",           "Relay"},
    {Captions::Window::Bedienen, "CheckBRelais",          "Relais",            "Relais",           "Relay"},

    {Captions::Window::Instellen, "title",                        "RVC Instellen",                       "RVC Einstellen",                          "RVC configure"},
    {Captions::Window::Instellen, "LblVersieRVC",                 "RVC software versie",                 "RVC Software Version",                    "RVC software version"},
    {Captions::Window::Instellen, "BtnHaalWaardenOp",             "Haal waarden op",                     "Werte erhalten",                          "Read values"},
    {Captions::Window::Instellen, "BtnBewaarInstellingen",        "Bewaar instellingen in RVC",          "Speichern in RVC",                        "Write values in RVC"},
    {Captions::Window::Instellen, "LblMinimumSnelheid",           "Minimum snelheid",                    "Mindestgeschwindigkeit",                  "Minimum speed"},
    {Captions::Window::Instellen, "LblMaximumSnelheid",           "Maximum snelheid",                    "Höchstgeschwindigkeit",                   "Maximum speed"},
    {Captions::Window::Instellen, "LblAfremOptrek",               "Optrek / Afrem vertraging",           "Beschleunigungs-/Bremsverzögerung",       "Accelaration/deceleration"},
    {Captions::Window::Instellen, "LblAfremPositie",              "Aantal posities bij afremmen",        "Anzahl Positionen beim Bremsen",          "Positions deceleration"},
    {Captions::Window::Instellen, "LblCorrecteEind",              "Correctie snelheid bij eind",         "Korrekturgeschwindigkeit am Ende",        "Speed correction at target"},
    {Captions::Window::Instellen, "LblKickStartSnelheid",         "Kickstart snelheid",                  "Kickstart Geschwindigkeit",               "Kickstart speed"},
    {Captions::Window::Instellen, "LblKickStartDuur",             "Kickstart duur",                      "Kickstart Zeit",                          "Kickstart duration"},
    {Captions::Window::Instellen, "LblPWM",                       "Frequentie PWM",                      "Frequenz PWM",                            "Frequency PWM"},
    {Captions::Window::Instellen, "LblVertragingStart",           "Startvertraging",                     "Verzögerung Start",                       "Delay at start"},
    {Captions::Window::Instellen, "LblVertragingBel",             "Vertraging bel",                      "Dauer klingel",                           "Bell duration"},
    {Captions::Window::Instellen, "LblVertragingSensor",          "Sensor noodstop vertraging",          "Verzögerung Sensor-Notstopp",             "Sensor emergency delay"},
    {Captions::Window::Instellen, "LblVertragingEind",            "Vertraging bij eind",                 "Verzögerung Ende",                        "Delay at end"},
    {Captions::Window::Instellen, "LblVertragingEindafschakelen", "Vertraging afschakelen spanning brug", "Verzögerung ausschalten Spannung Brücke", "Delay bridge voltage"},

    {Captions::Window::TestRVS, "title",           "RVS testen",           "RVS Sensor Prüfung",  "RVS test"},
    {Captions::Window::TestRVS, "PushStartTesten", "Start testen/draaien", "Start prüfen/drehen", "Start testing/turning"},
    {Captions::Window::TestRVS, "PushResetSensor", "Reset sensors",        "Sensor resetten",     "Reset sensors"},
    {Captions::Window::TestRVS, "CheckBGeluid",    "Geluid aan",           "Ton",                 "Sound on"},
    {Captions::Window::TestRVS, "LabelSensorTest", "RVS sensor test",      "RVS Sensor Prüfung",  "RVS sensor test"},
};

// The details under the fixed Dutch message boxes about the port, in the
// chosen language.
inline constexpr CaptionText MessageDetailTexts[] = {
    {Captions::Window::Main, "TekstPoortWeg",         "De gekozen poort is niet meer aanwezig.", "Der gewählte Anschluss ist nicht mehr vorhanden.", "The selected port is no longer present."},
    {Captions::Window::Main, "TekstPoortBestaatNiet", "De poort bestaat niet.", "Der Anschluss existiert nicht.", "The port does not exist."},
    {Captions::Window::Main, "TekstGeenToegang",      "Geen toegang tot de poort: een ander programma gebruikt hem, of uw gebruiker mag hem niet openen.", "Kein Zugriff auf den Anschluss: ein anderes Programm benutzt ihn, oder Ihr Benutzer darf ihn nicht öffnen.", "No access to the port: another program is using it, or your user may not open it."},
    {Captions::Window::Main, "TekstPoortWeigert",     "Het systeem kan de poort niet openen", "Das System kann den Anschluss nicht öffnen", "The system cannot open the port"},
    {Captions::Window::Main, "TekstDialout",          "Op Linux: voeg uw gebruiker toe aan de groep 'dialout' (sudo usermod -aG dialout $USER), meld u daarna af en weer aan.", "Unter Linux: fügen Sie Ihren Benutzer der Gruppe 'dialout' hinzu (sudo usermod -aG dialout $USER), melden Sie sich danach ab und wieder an.", "On Linux, add your user to the 'dialout' group (sudo usermod -aG dialout $USER), then log out and in again."},
};
// clang-format on
