// Any adapter-status reply that NetBIOS writes into the 680-byte block must come out of
// ReadAdapterAddress as 17 characters, "XX XX XX XX XX XX" in uppercase hex, spelling the reply's
// first six bytes; the block is released exactly once.
//
// Input: byte 0 holds flags (bit 0: the heap has no block to give; bit 1: the status request
// fails without writing; bit 2: the service shortens ncb_length to what it says it wrote),
// bytes 1-2 how many reply bytes it writes (little-endian; more than ncb_length is cut to
// ncb_length), bytes 3-18 what the reset leaves in the block's byte fields, and the rest the
// reply (missing bytes zero).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "adapter/module1.h"
#include "adapter/ncb.h"
#include "adapter/process_heap.h"
#include "fuzz_expect.h"

namespace {

using platform::NCB;
using platform::NetbiosReturnCode;

constexpr std::size_t kReplyOffset = 19;
constexpr std::size_t kReplySize = Module1::kAdapterStatusBufferLength;
constexpr std::size_t kInputSize = kReplyOffset + kReplySize;

bool HasAddressShape(const std::u16string& text) {
  if (text.size() != 17) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool hexDigit = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
    if (i % 3 == 2 ? c != u' ' : !hexDigit) return false;
  }
  return true;
}

std::u16string HexPairs(const std::uint8_t* bytes) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X", bytes[0], bytes[1], bytes[2],
                bytes[3], bytes[4], bytes[5]);
  return std::u16string(text, text + 17);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, kInputSize> input{};
  std::copy(data, data + std::min(size, input.size()), input.begin());
  const bool heapFails = (input[0] & 1) != 0;
  const bool statusFails = (input[0] & 2) != 0;
  const bool shortensLength = (input[0] & 4) != 0;
  const std::size_t replyLength = input[1] | (std::size_t{input[2]} << 8);
  const std::uint8_t* const leftovers = input.data() + 3;
  const std::uint8_t* const reply = input.data() + kReplyOffset;

  int resets = 0;
  int statusRequests = 0;
  std::uint8_t* wroteInto = nullptr;
  std::size_t written = 0;
  Module1::AdapterServices services;
  services.netbios = [&](NCB* ncb) {
    FUZZ_EXPECT(ncb != nullptr);
    if (ncb->ncb_command == platform::kNcbReset) {
      ++resets;
      // A reset may leave anything in the fields a status request does not set.
      ncb->ncb_retcode = leftovers[0];
      ncb->ncb_lsn = leftovers[1];
      ncb->ncb_num = leftovers[2];
      ncb->ncb_length = static_cast<std::uint16_t>(leftovers[3] | (leftovers[4] << 8));
      std::memcpy(ncb->ncb_callname, leftovers + 5, 5);
      std::memcpy(ncb->ncb_name, leftovers + 10, 3);
      ncb->ncb_rto = leftovers[13];
      ncb->ncb_sto = leftovers[14];
      ncb->ncb_lana_num = leftovers[15];
      return NetbiosReturnCode::Success;
    }
    ++statusRequests;
    FUZZ_EXPECT(ncb->ncb_command == platform::kNcbAdapterStatus);
    FUZZ_EXPECT(ncb->ncb_lana_num == 0);
    FUZZ_EXPECT(ncb->ncb_length == kReplySize);
    FUZZ_EXPECT(ncb->ncb_buffer != nullptr);
    FUZZ_EXPECT(std::memcmp(ncb->ncb_callname, "*               ", platform::kNcbNameSize) == 0);
    if (statusFails) return NetbiosReturnCode::InvalidAdapter;
    written = std::min<std::size_t>(replyLength, ncb->ncb_length);
    // The whole length the block claims is written to, so a block shorter than that is caught.
    std::memcpy(ncb->ncb_buffer, reply, written);
    wroteInto = ncb->ncb_buffer;
    if (shortensLength) ncb->ncb_length = static_cast<std::uint16_t>(written);
    return written < kReplySize ? NetbiosReturnCode::IncompleteReply : NetbiosReturnCode::Success;
  };

  void* allocated = nullptr;
  int allocations = 0;
  int releases = 0;
  services.heapAlloc = [&](platform::HeapHandle heap, std::uint32_t flags, std::size_t bytes) {
    ++allocations;
    FUZZ_EXPECT(bytes == kReplySize);
    FUZZ_EXPECT((flags & platform::kHeapZeroMemory) != 0);
    if (heapFails) return static_cast<void*>(nullptr);
    allocated = platform::HeapAlloc(heap, flags, bytes);
    return allocated;
  };
  services.heapFree = [&](platform::HeapHandle heap, std::uint32_t flags, void* block) {
    ++releases;
    FUZZ_EXPECT(block != nullptr && block == allocated);
    return platform::HeapFree(heap, flags, block);
  };

  const std::u16string text = Module1::ReadAdapterAddress(services);

  FUZZ_EXPECT(resets == 1);
  FUZZ_EXPECT(allocations == 1);
  if (heapFails) {
    FUZZ_EXPECT(text.empty());
    FUZZ_EXPECT(statusRequests == 0);
    FUZZ_EXPECT(releases == 0);
    return 0;
  }
  FUZZ_EXPECT(statusRequests == 1);
  FUZZ_EXPECT(releases == 1);
  FUZZ_EXPECT(statusFails || wroteInto == allocated);
  FUZZ_EXPECT(HasAddressShape(text));
  // What the service did not write is still the block's zero fill.
  std::array<std::uint8_t, 6> address{};
  if (!statusFails)
    std::copy_n(reply, std::min<std::size_t>(written, address.size()), address.begin());
  FUZZ_EXPECT(text == HexPairs(address.data()));
  return 0;
}
