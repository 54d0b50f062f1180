/*
 * Tries each path even after an earlier one failed, and gathers the failures for a single error
 * box.
 */
#include "app/dialogs/TrashWithReport.h"

#include <cstring>

#include "app/QtText.h"
#include "app/dialogs/UserDialogs.h"
#include "platform/Trash.h"

namespace velmor::app {

namespace {

constexpr char kNotTrashed[] = "ごみ箱へ移動できませんでした。";

}  // namespace

void MoveToTrashWithReport(const std::vector<std::string>& paths, UserDialogs& dialogs) {
    QString failures;
    for (const std::string& path : paths) {
        if (const int error = platform::MoveToTrash(path)) {
            failures += QStringLiteral("\n") + ToQString(path) + QStringLiteral("\n") +
                        QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral("\n");
        }
    }
    if (!failures.isEmpty()) {
        // Each failure begins and ends with a line break, so an empty line separates two entries;
        // only the very last break is dropped.
        failures.chop(1);
        dialogs.Show(FixedText(kNotTrashed) + QStringLiteral("\n") + failures, MessageIcon::Error);
    }
}

}  // namespace velmor::app
