#pragma once

#include <QString>

namespace zrx {

class ElasticPanel;

// Shows a message in a status panel and draws attention to it: the caption becomes the message, the
// panel is filled in its flood colour and repainted at once, the computer beeps `beeps` times (none
// for 0 or less), the program pauses 0.2 s and the fill goes back to 0; the text stays. A failure
// is logged under "DispElaMsg" and the remaining steps are skipped.
void DispElaMsg(ElasticPanel* panel, const QString& message, int beeps = 2);

} // namespace zrx
