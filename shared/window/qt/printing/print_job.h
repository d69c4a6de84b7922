#pragma once
// Between the default printer, linked into the program, and the module that lays out and sends
// its jobs with the toolkit's print support and libcups, loaded on the first job. Both are
// built together, so C++ types may cross.

#include <atomic>
#include <vector>

#include <QString>

#include "print_item_pages.h"

namespace win::qt {

// Lays the items out on the default queue's pages and sends them as one job. Throws
// PlatformError when there is no default printer or the job does not reach it, and
// PrintCancelled once `cancelled` is set (by another thread), which it checks in every wait of
// its own for the server and between the stretches of text it draws.
using SendPrintJob = void(const QString& jobName, const std::vector<PrintItem>& items,
                          const std::atomic<bool>& cancelled);

inline constexpr char kSendPrintJobSymbol[] = "ostiv_send_print_job";

}  // namespace win::qt
