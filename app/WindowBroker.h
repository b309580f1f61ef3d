#pragma once

#include "BrokerEntry.h"

#include <platform/SubWindow.h>

#include <QList>

class BrokerAccess;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WindowMain;

// Where the turntables on the network are found: the broker's address, the
// user and password there, the root of the bridges' topics, and TLS with
// its certificate files, with a line that says how the broker answers
// right now.
class WindowBroker : public SubWindow
{
    Q_OBJECT
public:
    WindowBroker(BrokerAccess &access, WindowMain &main);

    void Event_Open() override;
    void Event_Close() override;
    void Taal();

    void PushBBewaren_Action();
    void PushBAnnuleren_Action();
    void CheckBTls_Action();

private:
    QLineEdit *field(const char *labelName, const char *fieldName, int &top, int width);
    QLineEdit *fileField(const char *labelName, const char *fieldName, const char *buttonName, int &top);
    void browse(QLineEdit *field);
    void enableFiles(bool enabled);
    QLineEdit *refusedField(BrokerEntry::Field field) const;
    QString text(const char *target) const;
    void showStatus();
    QString connectionStatus() const;

    BrokerAccess &access_;
    WindowMain &main_;
    QLineEdit *TextFBrokerAdres_ = nullptr;
    QLineEdit *TextFGebruiker_ = nullptr;
    QLineEdit *TextFWachtwoord_ = nullptr;
    QLineEdit *TextFRoot_ = nullptr;
    QCheckBox *CheckBTls_ = nullptr;
    QLineEdit *TextFCaBestand_ = nullptr;
    QLineEdit *TextFCertificaat_ = nullptr;
    QLineEdit *TextFSleutel_ = nullptr;
    // The certificate files' rows, of use only with TLS.
    struct FileRow
    {
        QLabel *label;
        QLineEdit *field;
        QPushButton *browse;
    };
    QList<FileRow> files_;
    QLabel *LabelBrokerStatus_ = nullptr;
    // A refused entry stays said until the user changes a field.
    QString refusal_;
};
