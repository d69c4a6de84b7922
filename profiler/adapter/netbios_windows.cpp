#include <windows.h>
// nb30.h needs the types of windows.h first.
#include <nb30.h>

#include <algorithm>
#include <iterator>

#include "adapter/ncb.h"
#include "adapter/process_heap.h"

namespace platform {

static_assert(kNcbReset == NCBRESET && kNcbAdapterStatus == NCBASTAT);
static_assert(kNcbNameSize == NCBNAMSZ);
// Where pointers are 4 bytes both records are the platform's 64 bytes; with 8-byte pointers the
// platform's reserve grows, so the records are copied field by field, never as one block.
static_assert(sizeof(void*) != 4 || sizeof(::NCB) == kNcbSizeWith32BitPointers);

namespace {

template <typename To, typename From>
void CopyBytes(To& to, const From& from) {
  static_assert(sizeof to == sizeof from);
  std::copy(std::begin(from), std::end(from), std::begin(to));
}

}  // namespace

NetbiosReturnCode Netbios(NCB* ncb) {
  if (ncb == nullptr) return NetbiosReturnCode::IllegalCommand;
  ::NCB request{};
  request.ncb_command = ncb->ncb_command;
  request.ncb_retcode = ncb->ncb_retcode;
  request.ncb_lsn = ncb->ncb_lsn;
  request.ncb_num = ncb->ncb_num;
  request.ncb_buffer = ncb->ncb_buffer;
  request.ncb_length = ncb->ncb_length;
  CopyBytes(request.ncb_callname, ncb->ncb_callname);
  CopyBytes(request.ncb_name, ncb->ncb_name);
  request.ncb_rto = ncb->ncb_rto;
  request.ncb_sto = ncb->ncb_sto;
  // Our completion routine takes our record, so it cannot be handed to the platform; the call is
  // synchronous anyway, and ours never calls it either.
  request.ncb_post = nullptr;
  request.ncb_lana_num = ncb->ncb_lana_num;
  request.ncb_cmd_cplt = ncb->ncb_cmd_cplt;
  std::copy(std::begin(ncb->ncb_reserve), std::end(ncb->ncb_reserve),
            std::begin(request.ncb_reserve));
  request.ncb_event = static_cast<HANDLE>(ncb->ncb_event);

  const UCHAR result = ::Netbios(&request);

  ncb->ncb_retcode = request.ncb_retcode;
  ncb->ncb_lsn = request.ncb_lsn;
  ncb->ncb_num = request.ncb_num;
  ncb->ncb_length = request.ncb_length;
  CopyBytes(ncb->ncb_callname, request.ncb_callname);
  CopyBytes(ncb->ncb_name, request.ncb_name);
  ncb->ncb_cmd_cplt = request.ncb_cmd_cplt;
  return static_cast<NetbiosReturnCode>(result);
}

}  // namespace platform
