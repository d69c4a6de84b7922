#pragma once
// Between the default printer, linked into the program, and the module that lays out and sends
// its jobs with the toolkit's print support and libcups, loaded on the first job. Both are
// built together, so C++ types may cross.

#include <vector>

#include <QString>

#include "print_item_pages.h"

namespace win::qt {

// Lays the items out on the default queue's pages and sends them as one job. Throws
// PlatformError when there is no default printer or the job does not reach it.
using SendPrintJob = void(const QString& jobName, const std::vector<PrintItem>& items);

inline constexpr char kSendPrintJobSymbol[] = "ostiv_send_print_job";

}  // namespace win::qt
