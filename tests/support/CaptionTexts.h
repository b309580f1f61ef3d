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

// The captions of the turntables on the network: the broker window, and the
// main window's button that opens it, which only a build with MQTT has.
inline constexpr CaptionText BrokerCaptionTexts[] = {
    {Captions::Window::Main, "PushbBroker", "Draaischijven op het netwerk", "Drehscheiben im Netzwerk", "Turntables on the network", "Plaques tournantes du réseau"},
    {Captions::Window::Broker, "title", "Broker instellen", "Broker einstellen", "Broker settings", "Réglages du broker"},
    {Captions::Window::Broker, "LabelBrokerAdres", "Broker (host of host:poort)", "Broker (Host oder Host:Port)", "Broker (host or host:port)", "Broker (hôte ou hôte:port)"},
    {Captions::Window::Broker, "LabelGebruiker", "Gebruikersnaam", "Benutzername", "User name", "Nom d'utilisateur"},
    {Captions::Window::Broker, "LabelWachtwoord", "Wachtwoord", "Passwort", "Password", "Mot de passe"},
    {Captions::Window::Broker, "LabelWachtwoordUitleg", "Het wachtwoord geldt tot het programma sluit en wordt nergens bewaard.", "Das Passwort gilt, bis das Programm endet, und wird nirgends gespeichert.", "The password lasts until the program ends and is never saved.", "Le mot de passe vaut jusqu'à la fin du programme et n'est jamais enregistré."},
    {Captions::Window::Broker, "LabelRoot", "Topic-root", "Topic-Wurzel", "Topic root", "Racine des topics"},
    {Captions::Window::Broker, "PushBBewaren", "Bewaren", "Speichern", "Save", "Enregistrer"},
    {Captions::Window::Broker, "PushBAnnuleren", "Annuleren", "Abbrechen", "Cancel", "Annuler"},
    {Captions::Window::Broker, "TekstGeenBroker", "Geen broker ingesteld: alleen de poorten van deze computer.", "Kein Broker eingestellt: nur die Anschlüsse dieses Computers.", "No broker set: only this computer's ports.", "Aucun broker réglé : seulement les ports de cet ordinateur."},
    {Captions::Window::Broker, "TekstVerbinden", "Verbinden met %1 …", "Verbindung mit %1 …", "Connecting to %1 …", "Connexion à %1 …"},
    {Captions::Window::Broker, "TekstVerbonden", "Verbonden met %1. Draaischijven: %2", "Verbunden mit %1. Drehscheiben: %2", "Connected to %1. Turntables: %2", "Connecté à %1. Plaques tournantes : %2"},
    {Captions::Window::Broker, "TekstOngeldigAdres", "Ongeldig adres: geef een host of host:poort.", "Ungültige Adresse: Host oder Host:Port angeben.", "Invalid address: give a host or host:port.", "Adresse invalide : indiquez un hôte ou hôte:port."},
    {Captions::Window::Broker, "TekstOngeldigeRoot", "Ongeldige topic-root: niveaus gescheiden door '/', zonder + of #.", "Ungültige Topic-Wurzel: Ebenen durch '/' getrennt, ohne + oder #.", "Invalid topic root: levels joined by '/', without + or #.", "Racine des topics invalide : niveaux séparés par '/', sans + ni #."},
    {Captions::Window::Broker, "CheckBTls", "TLS (versleuteld)", "TLS (verschlüsselt)", "TLS (encrypted)", "TLS (chiffré)"},
    {Captions::Window::Broker, "LabelCaBestand", "CA-bestand (leeg: systeemcertificaten)", "CA-Datei (leer: Systemzertifikate)", "CA file (empty: system certificates)", "Fichier CA (vide : certificats système)"},
    {Captions::Window::Broker, "PushBCaBestand", "Kiezen…", "Wählen…", "Browse…", "Parcourir…"},
    {Captions::Window::Broker, "LabelCertificaat", "Clientcertificaat (optioneel)", "Client-Zertifikat (optional)", "Client certificate (optional)", "Certificat client (facultatif)"},
    {Captions::Window::Broker, "PushBCertificaat", "Kiezen…", "Wählen…", "Browse…", "Parcourir…"},
    {Captions::Window::Broker, "LabelSleutel", "Sleutel van het clientcertificaat", "Schlüssel des Client-Zertifikats", "Key of the client certificate", "Clé du certificat client"},
    {Captions::Window::Broker, "PushBSleutel", "Kiezen…", "Wählen…", "Browse…", "Parcourir…"},
    {Captions::Window::Broker, "TekstCertificaatFilter", "Certificaten en sleutels (*.crt *.pem *.cer *.key);;Alle bestanden (*)", "Zertifikate und Schlüssel (*.crt *.pem *.cer *.key);;Alle Dateien (*)", "Certificates and keys (*.crt *.pem *.cer *.key);;All files (*)", "Certificats et clés (*.crt *.pem *.cer *.key);;Tous les fichiers (*)"},
    {Captions::Window::Broker, "TekstCertificaatZonderSleutel", "Geef het clientcertificaat samen met zijn sleutel, of geen van beide.", "Client-Zertifikat und Schlüssel zusammen angeben, oder keines von beiden.", "Give the client certificate together with its key, or neither.", "Indiquez le certificat client avec sa clé, ou aucun des deux."},
    {Captions::Window::Broker, "TekstBestandOnleesbaar", "Het bestand %1 kan niet gelezen worden.", "Die Datei %1 kann nicht gelesen werden.", "The file %1 cannot be read.", "Le fichier %1 ne peut pas être lu."},
    {Captions::Window::Broker, "TekstTlsMislukt", "TLS met de broker is mislukt.", "TLS mit dem Broker ist fehlgeschlagen.", "TLS with the broker failed.", "TLS avec le broker a échoué."},
};

// The details under the fixed Dutch message boxes about the port, in the
// chosen language.
inline constexpr CaptionText MessageDetailTexts[] = {
    {Captions::Window::Main, "TekstPoortWeg",         "De gekozen poort is niet meer aanwezig.", "Der gewählte Anschluss ist nicht mehr vorhanden.", "The selected port is no longer present.", "Le port choisi n'est plus présent."},
    {Captions::Window::Main, "TekstPoortBestaatNiet", "De poort bestaat niet.", "Der Anschluss existiert nicht.", "The port does not exist.", "Le port n'existe pas."},
    {Captions::Window::Main, "TekstGeenToegang",      "Geen toegang tot de poort: een ander programma gebruikt hem, of uw gebruiker mag hem niet openen.", "Kein Zugriff auf den Anschluss: ein anderes Programm benutzt ihn, oder Ihr Benutzer darf ihn nicht öffnen.", "No access to the port: another program is using it, or your user may not open it.", "Pas d'accès au port : un autre programme l'utilise, ou votre utilisateur n'a pas le droit de l'ouvrir."},
    {Captions::Window::Main, "TekstInGebruik",        "De poort is in gebruik door een ander programma.", "Der Anschluss wird von einem anderen Programm benutzt.", "The port is in use by another program.", "Le port est utilisé par un autre programme."},
    {Captions::Window::Main, "TekstPoortWeigert",     "Het systeem kan de poort niet openen", "Das System kann den Anschluss nicht öffnen", "The system cannot open the port", "Le système ne peut pas ouvrir le port"},
    {Captions::Window::Main, "TekstDialout",          "Op Linux: voeg uw gebruiker toe aan de groep 'dialout' (sudo usermod -aG dialout $USER), meld u daarna af en weer aan.", "Unter Linux: fügen Sie Ihren Benutzer der Gruppe 'dialout' hinzu (sudo usermod -aG dialout $USER), melden Sie sich danach ab und wieder an.", "On Linux, add your user to the 'dialout' group (sudo usermod -aG dialout $USER), then log out and in again.", "Sous Linux : ajoutez votre utilisateur au groupe 'dialout' (sudo usermod -aG dialout $USER), puis fermez la session et rouvrez-la."},
    {Captions::Window::Main, "TekstSessieBezet", "In gebruik door een configuratiesessie vanaf %1.", "Belegt durch eine Konfigurationssitzung von %1.", "Held by a configuration session from %1.", "Occupée par une session de configuration depuis %1."},
    {Captions::Window::Main, "TekstBrokerOnbereikbaar", "De broker is niet bereikbaar.", "Der Broker ist nicht erreichbar.", "The broker cannot be reached.", "Le broker est injoignable."},
    {Captions::Window::Main, "TekstBrokerWeigert", "De broker laat deze gebruiker niet toe: controleer gebruikersnaam en wachtwoord.", "Der Broker lässt diesen Benutzer nicht zu: Benutzername und Passwort prüfen.", "The broker does not allow this user: check the user name and password.", "Le broker n'admet pas cet utilisateur : vérifiez le nom d'utilisateur et le mot de passe."},
    {Captions::Window::Main, "TekstDraaischijfOffline", "De draaischijf is offline.", "Die Drehscheibe ist offline.", "The turntable is offline.", "La plaque tournante est hors ligne."},
};
// clang-format on
