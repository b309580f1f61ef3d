#pragma once

#include <QString>

class RecordingDesktop;
class WindowMain;

namespace E2e {

// Through the broker window as a user does: the broker's address, TLS
// ticked, the authority's file picked in the file dialog, saved. Fails the
// calling test when a step does not take.
void chooseTlsBroker(WindowMain &main, RecordingDesktop &desktop, const QString &address, const QString &caFile);

} // namespace E2e
