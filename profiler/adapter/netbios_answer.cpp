/*
 * Answers NetBIOS control blocks from a list of network interfaces. AnswerNetbios dispatches on
 * the command: a reset succeeds at once, and an adapter status goes to AnswerAdapterStatus, which
 * picks an address through LanAdapterAddress and writes a zero-padded reply. Every outcome passes
 * through Finish, so the returned code, ncb_retcode and ncb_cmd_cplt always agree. The interfaces
 * are listed only after a status request has passed its buffer and name checks.
 */
#include "adapter/netbios_answer.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

NetbiosReturnCode Finish(NCB& ncb, NetbiosReturnCode code) {
  ncb.ncb_retcode = static_cast<std::uint8_t>(code);
  ncb.ncb_cmd_cplt = static_cast<std::uint8_t>(code);
  return code;
}

NetbiosReturnCode AnswerAdapterStatus(
    NCB& ncb, const std::function<std::vector<NetworkInterface>()>& listInterfaces) {
  // Checked before anything is listed or written, so a bad buffer leaves the block's buffer
  // untouched.
  if (ncb.ncb_buffer == nullptr || ncb.ncb_length == 0) {
    return Finish(ncb, NetbiosReturnCode::IllegalBuffer);
  }
  // Only the local adapter can be asked: there is no NetBIOS name service to find a remote one.
  if (ncb.ncb_callname[0] != '*') return Finish(ncb, NetbiosReturnCode::NoAnswer);

  const std::vector<NetworkInterface> interfaces = listInterfaces();
  const std::optional<HardwareAddress> address = LanAdapterAddress(interfaces, ncb.ncb_lana_num);
  if (!address) return Finish(ncb, NetbiosReturnCode::InvalidAdapter);

  std::array<std::uint8_t, kAdapterStatusReplySize> reply{};
  std::copy(address->begin(), address->end(), reply.begin());
  // For example, with ncb_length 20 the first 20 bytes are written, ncb_length becomes 20 and the
  // answer is IncompleteReply; with 680 all 60 bytes go and the answer is Success.
  const std::size_t written = std::min<std::size_t>(reply.size(), ncb.ncb_length);
  std::memcpy(ncb.ncb_buffer, reply.data(), written);
  // The value is at most 60, so it fits the 16-bit field.
  ncb.ncb_length = static_cast<std::uint16_t>(written);
  return Finish(ncb, written < reply.size() ? NetbiosReturnCode::IncompleteReply
                                            : NetbiosReturnCode::Success);
}

}  // namespace

std::optional<HardwareAddress> LanAdapterAddress(std::span<const NetworkInterface> interfaces,
                                                 std::uint8_t lana) {
  std::vector<const NetworkInterface*> adapters;
  for (const NetworkInterface& candidate : interfaces) {
    // The vector keeps pointers into interfaces, so the list must outlive it.
    if (!candidate.isLoopback && candidate.addressLength == HardwareAddress{}.size()) {
      adapters.push_back(&candidate);
    }
  }
  // Physical adapters sort first, then lower index. For example, physical 3, virtual 1 and
  // physical 2 give lana 0 as index 2, and lana 2 as index 1.
  std::sort(adapters.begin(), adapters.end(), [](const auto* a, const auto* b) {
    if (a->isPhysical != b->isPhysical) return a->isPhysical;
    return a->index < b->index;
  });
  if (lana >= adapters.size()) return std::nullopt;

  return adapters[lana]->address;
}

NetbiosReturnCode AnswerNetbios(
    NCB& ncb, const std::function<std::vector<NetworkInterface>()>& listInterfaces) {
  switch (ncb.ncb_command) {
    case kNcbReset:
      // Nothing to set up: the adapters are the system's and always ready.
      return Finish(ncb, NetbiosReturnCode::Success);
    case kNcbAdapterStatus:
      return AnswerAdapterStatus(ncb, listInterfaces);
    default:
      return Finish(ncb, NetbiosReturnCode::IllegalCommand);
  }
}

}  // namespace platform
