#pragma once
// The NetBIOS request record and the one call that takes it. On Linux, Netbios is our own
// stand-in (netbios_linux.cpp); on Windows it hands the request to the platform's
// (netbios_windows.cpp). The record keeps the platform's field order and names so that the
// module reads the same on either side.

#include <cstddef>
#include <cstdint>

namespace platform {

// Request codes. Only these two are understood by the stand-in. Our names, not the platform's:
// its headers define those as macros, and the Windows implementation includes both.
inline constexpr std::uint8_t kNcbReset = 0x32;
inline constexpr std::uint8_t kNcbAdapterStatus = 0x33;

inline constexpr std::size_t kNcbNameSize = 16;

// What a request came back with; the same byte is left in ncb_retcode and ncb_cmd_cplt.
enum class NetbiosReturnCode : std::uint8_t {
  Success = 0x00,
  IllegalBuffer = 0x01,  // a status request without a buffer or with a zero length
  IllegalCommand = 0x03,
  IncompleteReply = 0x06,  // the buffer was shorter than the reply; it holds the first part
  NoAnswer = 0x14,         // a status request for a remote name: no such station here
  InvalidAdapter = 0x23,   // no adapter with that number
};

struct NCB {
  std::uint8_t ncb_command;
  std::uint8_t ncb_retcode;
  std::uint8_t ncb_lsn;
  std::uint8_t ncb_num;
  std::uint8_t* ncb_buffer;
  std::uint16_t ncb_length;
  std::uint8_t ncb_callname[kNcbNameSize];
  std::uint8_t ncb_name[kNcbNameSize];
  std::uint8_t ncb_rto;
  std::uint8_t ncb_sto;
  void (*ncb_post)(NCB*);
  std::uint8_t ncb_lana_num;
  std::uint8_t ncb_cmd_cplt;
  std::uint8_t ncb_reserve[10];
  void* ncb_event;
};

// With 4-byte pointers the record is the platform's 64 bytes; with 8-byte pointers it grows to
// 88, which nothing here depends on (the record never crosses a process or a file).
inline constexpr std::size_t kNcbSizeWith32BitPointers = 64;
static_assert(sizeof(void*) != 4 || sizeof(NCB) == kNcbSizeWith32BitPointers);

// Carries out the request synchronously (ncb_post is never called) and returns its outcome,
// which is also left in ncb_retcode and ncb_cmd_cplt.
NetbiosReturnCode Netbios(NCB* ncb);

}  // namespace platform
