#pragma once

#include <QString>

namespace report {
class Report;
}

namespace forms {

// Shows a till sale ("XS…") or till return ("XT…") as a till receipt on report/posxsd.fr3, with
// the member as the member record stands now; returns when the preview closes.
void printPosSlip(report::Report& report, const QString& number);

} // namespace forms
