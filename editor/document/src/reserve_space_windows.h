#pragma once
// Room on the disk for a file's new size before it is written, so that a full disk shows before
// the old content is touched.

#include <windows.h>

#include <cstdint>

namespace editor::detail {

// How the room is asked for: through the file call of Windows Vista and later, or through the
// call of the system's native layer beneath it, which Windows XP has too. kAny takes the
// first this Windows has; tests name one.
enum class ReserveWay { kAny, kFileInformation, kNative };

// ERROR_SUCCESS or the error. A file system that reserves no room in advance is no error: the
// write then finds a full disk itself. A way named that this Windows lacks is
// ERROR_PROC_NOT_FOUND.
DWORD ReserveSpace(HANDLE file, std::uint64_t size, ReserveWay way = ReserveWay::kAny);

}  // namespace editor::detail
