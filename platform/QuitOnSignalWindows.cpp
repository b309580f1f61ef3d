#include "QuitOnSignal.h"

#include <QMetaObject>

#include <atomic>

#include <windows.h>

// Windows calls a console control handler on a thread of its own: the word
// goes to the loop as a queued call. Ctrl-C and Ctrl-Break are answered at
// once, and the program ends in its own time. Closing the console window,
// signing out or shutting down end the process as soon as the handler
// returns, so for those the handler holds on until the program is through
// with its goodbyes, within the few seconds Windows allows.
struct QuitOnSignal::Handler
{
    // Windows ends a program that does not return within five seconds.
    static constexpr DWORD GoodbyeMs = 4500;

    static inline std::atomic<QuitOnSignal *> listener = nullptr;
    // Set once the program is through: this handler is going.
    static inline HANDLE finished = nullptr;

    static BOOL WINAPI passOn(DWORD controlType)
    {
        bool ending = false;
        switch (controlType) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            break;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            ending = true;
            break;
        default:
            return FALSE;
        }
        if (QuitOnSignal *target = listener.load())
            QMetaObject::invokeMethod(target, [target] { target->deliver(); }, Qt::QueuedConnection);
        if (ending && finished)
            ::WaitForSingleObject(finished, GoodbyeMs);
        return TRUE;
    }

    Handler()
    {
        finished = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }

    ~Handler()
    {
        listener = nullptr;
        if (finished)
            ::SetEvent(finished);
        ::SetConsoleCtrlHandler(&passOn, FALSE);
    }
};

QuitOnSignal::QuitOnSignal(QObject *parent)
    : QObject(parent)
{ }

QuitOnSignal::~QuitOnSignal() = default;

bool QuitOnSignal::install(QString *error, Action onSignal)
{
    action_ = onSignal;
    Handler::listener = this;
    if (!::SetConsoleCtrlHandler(&Handler::passOn, TRUE)) {
        Handler::listener = nullptr;
        if (error)
            *error = QStringLiteral("SetConsoleCtrlHandler: error %1").arg(::GetLastError());
        return false;
    }
    handler_ = std::make_unique<Handler>();
    return true;
}
