#include "adapter/module1.h"

#include <array>
#include <cstring>

namespace Module1 {

namespace {

// The module's own copy of the reply; only the leading address is read from it.
struct AdapterStatusReply {
  std::uint8_t adapter_address[6];
  std::uint8_t rest[kAdapterStatusBufferLength - 6];
};
static_assert(sizeof(AdapterStatusReply) == kAdapterStatusBufferLength);

// A local adapter's status is asked for by the name "*" padded with spaces; plain ASCII, so the
// same bytes in any ANSI code page.
constexpr char kLocalAdapterCallName[] = "*               ";
static_assert(sizeof(kLocalAdapterCallName) - 1 == platform::kNcbNameSize);

// Hex digits of a byte without leading zeros ("0" for zero).
std::u16string HexDigits(std::uint8_t byte) {
  constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string digits;
  if (byte >= 0x10) digits += kDigits[byte >> 4];
  digits += kDigits[byte & 0x0F];
  return digits;
}

}  // namespace

std::u16string FormatAdapterAddress(std::span<const std::uint8_t, 6> address) {
  std::u16string text;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (i != 0) text += u' ';
    const std::u16string padded = u"00" + HexDigits(address[i]);
    text += padded.substr(padded.size() - 2);
  }
  return text;
}

std::u16string ReadAdapterAddress() { return ReadAdapterAddress(AdapterServices{}); }

std::u16string ReadAdapterAddress(const AdapterServices& services) {
  platform::NCB ncb{};
  ncb.ncb_command = platform::kNcbReset;
  // The status request is sent whatever the reset says; a failed reset shows up as zeros.
  services.netbios(&ncb);

  // Only these fields change: everything else keeps what the reset left in the block.
  std::memcpy(ncb.ncb_callname, kLocalAdapterCallName, platform::kNcbNameSize);
  ncb.ncb_command = platform::kNcbAdapterStatus;
  ncb.ncb_lana_num = 0;
  ncb.ncb_length = kAdapterStatusBufferLength;

  const platform::HeapHandle heap = services.getProcessHeap();
  void* const block = services.heapAlloc(
      heap, platform::kHeapZeroMemory | platform::kHeapGenerateExceptions, ncb.ncb_length);
  if (block == nullptr) return {};

  ncb.ncb_buffer = static_cast<std::uint8_t*>(block);
  // Neither outcome is read: an adapter that does not answer leaves the zero-filled block.
  services.netbios(&ncb);

  // The service may have shortened ncb_length to what it wrote; the block is still 680 bytes.
  AdapterStatusReply reply;
  platform::MoveBytes(&reply, block, kAdapterStatusBufferLength);
  std::u16string text = FormatAdapterAddress(reply.adapter_address);

  services.heapFree(heap, 0, block);
  return text;
}

}  // namespace Module1
