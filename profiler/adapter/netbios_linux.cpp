/*
 * Answers each request through AnswerNetbios with the live interfaces; a null block gets
 * IllegalCommand.
 */
#include "adapter/ncb.h"
#include "adapter/netbios_answer.h"
#include "adapter/network_interfaces.h"

namespace platform {

NetbiosReturnCode Netbios(NCB* ncb) {
  if (ncb == nullptr) return NetbiosReturnCode::IllegalCommand;
  return AnswerNetbios(*ncb, ReadNetworkInterfaces);
}

}  // namespace platform
