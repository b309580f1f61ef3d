#pragma once

#include <resources/Captions.h>

// What each window shows in Dutch, German, English and French, written out letter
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
    const char *french;
};

// clang-format off
inline constexpr CaptionText CaptionTexts[] = {
    {Captions::Window::Main, "TekstStart",        "Start",                 "Start",                "Start", "Marche"},
    {Captions::Window::Main, "TekstStop",         "Stop",                  "Stopp",                "Stop", "Arrêt"},
    {Captions::Window::Main, "TekstNoodstop",     "Noodstop",              "Notstopp",             "Emergency stop", "Arrêt d'urgence"},
    {Captions::Window::Main, "LabelMainTitel3",   "Versie 1 build 1",      "Version 1 Bau 1",      "Version 1 build 1", "Version 1 build 1"},
    {Captions::Window::Main, "PushbRVCBedienen",  "RVC bedienen",          "RVC bedienen",         "RVC control", "Piloter la plaque tournante"},
    {Captions::Window::Main, "PushbRVCInstellen", "RVC instellen",         "RVC einstellen",       "RVC configure", "Régler le RVC"},
    {Captions::Window::Main, "PushbRVSTesten",    "RVC testen",            "RVS prüfen",           "RVC test", "Tester le RVS"},
    {Captions::Window::Main, "PushbCanInstellen", "CAN-modulen instellen", "CAN-modul einstellen", "CAN-modules", "Modules CAN"},
    {Captions::Window::Main, "PushbUpdate",       "Update",                "Update/Revision",      "Firmware Update", "Mise à jour"},
    {Captions::Window::Main, "PushbInformatie",   "informatie",            "Information",          "Information", "Informations"},
    {Captions::Window::Main, "LabelMainAdres3",   "Tel. 000-0000000",      "Tel. +00 00-0000000",  "Tel. +00 00-0000000", "Tél. +00 00-0000000"},
    {Captions::Window::Main, "LabelMainAdres6",   "Voorbeeldland",         "Beispielland",         "Exampleland", "Pays-Exemple"},

    {Captions::Window::Bedienen, "title",                 "RVC Bedienen",      "RVC Bedienen",     "RVC control", "Commande de la plaque tournante"},
    {Captions::Window::Bedienen, "LabelHuidig",           "Huidig",            "Ausfart",          "Current", "Actuelle"},
    {Captions::Window::Bedienen, "LabelDoel",             "Doel",              "Ziel",             "Target", "Cible"},
    {Captions::Window::Bedienen, "BtnStart",              "Start",             "Start",            "Start", "Marche"},
    {Captions::Window::Bedienen, "BtnStop",               "Stop",              "Halt",             "Stop", "Arrêt"},
    {Captions::Window::Bedienen, "BtnKeer",               "Keren",             "Kehren",           "Turn", "½ tour"},
    {Captions::Window::Bedienen, "BtnNoodstop",           "Noodstop",          "Nothalt",          "Emergency stop", "Arrêt d'urgence"},
    {Captions::Window::Bedienen, "BtnBrugPoling",         "Brug polariteit",   "Brücke Polarität", "Bridge polarity", "Polarité du pont"},
    {Captions::Window::Bedienen, "TextFBrugPoling",       "Brug polariteit",   "Polarität",        "Polarity", "Polarité"},
    {Captions::Window::Bedienen, "TekstNoodstop",         "Noodstop",          "Nothalt",          "Emergency stop", "Arrêt d'urgence"},
    {Captions::Window::Bedienen, "TekstOpheffenNoodstop", "Noodstop opheffen", "Nothalt aufheben", "Noodstop opheffen", "Réarmer"},
    {Captions::Window::Bedienen, "LabelRelais",           "Relais",            "Relais",           "Relay", "Relais"},
    {Captions::Window::Bedienen, "BtnRelais",             "Relais",            "Relais",           "Relay", "Relais"},
    {Captions::Window::Bedienen, "CheckBRelais",          "Relais",            "Relais",           "Relay", "Relais"},

    {Captions::Window::Instellen, "title",                        "RVC Instellen",                       "RVC Einstellen",                          "RVC configure", "Réglages du RVC"},
    {Captions::Window::Instellen, "LblVersieRVC",                 "RVC software versie",                 "RVC Software Version",                    "RVC software version", "Version du logiciel RVC"},
    {Captions::Window::Instellen, "BtnHaalWaardenOp",             "Haal waarden op",                     "Werte erhalten",                          "Read values", "Lire les valeurs"},
    {Captions::Window::Instellen, "BtnBewaarInstellingen",        "Bewaar instellingen in RVC",          "Speichern in RVC",                        "Write values in RVC", "Écrire dans le RVC"},
    {Captions::Window::Instellen, "LblMinimumSnelheid",           "Minimum snelheid",                    "Mindestgeschwindigkeit",                  "Minimum speed", "Vitesse minimale"},
    {Captions::Window::Instellen, "LblMaximumSnelheid",           "Maximum snelheid",                    "Höchstgeschwindigkeit",                   "Maximum speed", "Vitesse maximale"},
    {Captions::Window::Instellen, "LblAfremOptrek",               "Optrek / Afrem vertraging",           "Beschleunigungs-/Bremsverzögerung",       "Accelaration/deceleration", "Accélération / freinage"},
    {Captions::Window::Instellen, "LblAfremPositie",              "Aantal posities bij afremmen",        "Anzahl Positionen beim Bremsen",          "Positions deceleration", "Nombre de voies au freinage"},
    {Captions::Window::Instellen, "LblCorrecteEind",              "Correctie snelheid bij eind",         "Korrekturgeschwindigkeit am Ende",        "Speed correction at target", "Correction de vitesse à l'arrivée"},
    {Captions::Window::Instellen, "LblKickStartSnelheid",         "Kickstart snelheid",                  "Kickstart Geschwindigkeit",               "Kickstart speed", "Vitesse d'impulsion au départ"},
    {Captions::Window::Instellen, "LblKickStartDuur",             "Kickstart duur",                      "Kickstart Zeit",                          "Kickstart duration", "Durée d'impulsion au départ"},
    {Captions::Window::Instellen, "LblPWM",                       "Frequentie PWM",                      "Frequenz PWM",                            "Frequency PWM", "Fréquence PWM"},
    {Captions::Window::Instellen, "LblVertragingStart",           "Startvertraging",                     "Verzögerung Start",                       "Delay at start", "Délai au départ"},
    {Captions::Window::Instellen, "LblVertragingBel",             "Vertraging bel",                      "Dauer klingel",                           "Bell duration", "Durée de la sonnerie"},
    {Captions::Window::Instellen, "LblVertragingSensor",          "Sensor noodstop vertraging",          "Verzögerung Sensor-Notstopp",             "Sensor emergency delay", "Délai d'arrêt d'urgence capteur"},
    {Captions::Window::Instellen, "LblVertragingEind",            "Vertraging bij eind",                 "Verzögerung Ende",                        "Delay at end", "Délai à l'arrivée"},
    {Captions::Window::Instellen, "LblVertragingEindafschakelen", "Vertraging afschakelen spanning brug", "Verzögerung ausschalten Spannung Brücke", "Delay bridge voltage", "Délai de coupure de la tension du pont"},

    {Captions::Window::TestRVS, "title",           "RVS testen",           "RVS Sensor Prüfung",  "RVS test", "Test du RVS"},
    {Captions::Window::TestRVS, "PushStartTesten", "Start testen/draaien", "Start prüfen/drehen", "Start testing/turning", "Tester/tourner"},
    {Captions::Window::TestRVS, "PushResetSensor", "Reset sensors",        "Sensor resetten",     "Reset sensors", "Effacer capteurs"},
    {Captions::Window::TestRVS, "CheckBGeluid",    "Geluid aan",           "Ton",                 "Sound on", "Son activé"},
    {Captions::Window::TestRVS, "LabelSensorTest", "RVS sensor test",      "RVS Sensor Prüfung",  "RVS sensor test", "Test du capteur RVS"},
};

// The details under the fixed Dutch message boxes about the port, in the
// chosen language.
inline constexpr CaptionText MessageDetailTexts[] = {
    {Captions::Window::Main, "TekstPoortWeg",         "De gekozen poort is niet meer aanwezig.", "Der gewählte Anschluss ist nicht mehr vorhanden.", "The selected port is no longer present.", "Le port choisi n'est plus présent."},
    {Captions::Window::Main, "TekstPoortBestaatNiet", "De poort bestaat niet.", "Der Anschluss existiert nicht.", "The port does not exist.", "Le port n'existe pas."},
    {Captions::Window::Main, "TekstGeenToegang",      "Geen toegang tot de poort: een ander programma gebruikt hem, of uw gebruiker mag hem niet openen.", "Kein Zugriff auf den Anschluss: ein anderes Programm benutzt ihn, oder Ihr Benutzer darf ihn nicht öffnen.", "No access to the port: another program is using it, or your user may not open it.", "Pas d'accès au port : un autre programme l'utilise, ou votre utilisateur n'a pas le droit de l'ouvrir."},
    {Captions::Window::Main, "TekstPoortWeigert",     "Het systeem kan de poort niet openen", "Das System kann den Anschluss nicht öffnen", "The system cannot open the port", "Le système ne peut pas ouvrir le port"},
    {Captions::Window::Main, "TekstDialout",          "Op Linux: voeg uw gebruiker toe aan de groep 'dialout' (sudo usermod -aG dialout $USER), meld u daarna af en weer aan.", "Unter Linux: fügen Sie Ihren Benutzer der Gruppe 'dialout' hinzu (sudo usermod -aG dialout $USER), melden Sie sich danach ab und wieder an.", "On Linux, add your user to the 'dialout' group (sudo usermod -aG dialout $USER), then log out and in again.", "Sous Linux : ajoutez votre utilisateur au groupe 'dialout' (sudo usermod -aG dialout $USER), puis fermez la session et rouvrez-la."},
};
// clang-format on
