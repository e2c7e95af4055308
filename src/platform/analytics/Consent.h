// Whether the player lets the game send play statistics. One answer for
// every analytics client of the process:
//  - Pending (not asked yet): events are kept in the outbox, nothing is uploaded;
//  - Granted: events are kept and uploaded;
//  - Declined: nothing is kept; the outboxes are emptied when the answer is
//    given and whenever a client starts.
// A process that never sets it (a tool, a test of the clients) counts as
// Granted: the game itself sets the player's answer before its clients start.
#pragma once

namespace wf {

enum class AnalyticsConsent { Pending, Granted, Declined };

/// "pending", "granted" or "declined".
const char* ToString(AnalyticsConsent consent);

/// The answer in force now.
AnalyticsConsent GetAnalyticsConsent();
/// Changes the answer and tells every live client at once (an uploader
/// empties its outbox on Declined, and starts uploading on Granted).
void SetAnalyticsConsent(AnalyticsConsent consent);

}  // namespace wf
