/*
 * Tests Module1::ReadAdapterAddress with every outside call replaced through AdapterServices:
 * ScriptedNetbios stands in for NetBIOS and FakeHeap for the process heap. Each test first sets
 * the script (statusReply, or heap.failing), then makes the call. Afterwards it checks the
 * returned text and what the fakes recorded: every NCB block received, every allocation and every
 * release. Together the tests pin down the expected order of work. A reset goes out, a heap block
 * is taken, a status request is sent into that block, the reply is read, and then the block is
 * released once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapter/module1.h"

namespace {

using platform::HeapHandle;
using platform::NCB;
using platform::NetbiosReturnCode;

// Does nothing; it exists so ResetLeftovers can set ncb_post to a distinct, comparable function
// pointer.
void NoteCompletion(NCB*) {}

// What the fake's reset leaves in the block; every field a status request does not set must
// still hold it when that request goes out.
NCB ResetLeftovers() {
  // Every field is set to a recognisable value, so that ExpectSameFields can tell a leftover apart
  // from a field the status request rewrote or cleared.
  NCB left{};
  left.ncb_command = 0x7E;
  left.ncb_retcode = 0x5A;
  left.ncb_lsn = 0x11;
  left.ncb_num = 0x22;
  // Static, so the pointer stored in ncb_buffer stays valid after this function returns and equal
  // across calls.
  static std::uint8_t elsewhere[4];
  left.ncb_buffer = elsewhere;
  left.ncb_length = 0x1234;
  std::memset(left.ncb_callname, 'C', sizeof left.ncb_callname);
  std::memset(left.ncb_name, 'N', sizeof left.ncb_name);
  left.ncb_rto = 0x07;
  left.ncb_sto = 0x09;
  left.ncb_post = NoteCompletion;
  left.ncb_lana_num = 3;
  left.ncb_cmd_cplt = 0x5B;
  std::memset(left.ncb_reserve, 0xAB, sizeof left.ncb_reserve);
  // Static for the same reason as elsewhere: each call yields the same ncb_event address.
  static int event;
  left.ncb_event = &event;
  return left;
}

// Compares all fifteen fields one by one. The name and reserve arrays are compared with memcmp,
// since EXPECT_EQ on arrays would only compare their addresses.
void ExpectSameFields(const NCB& actual, const NCB& expected) {
  EXPECT_EQ(actual.ncb_command, expected.ncb_command);
  EXPECT_EQ(actual.ncb_retcode, expected.ncb_retcode);
  EXPECT_EQ(actual.ncb_lsn, expected.ncb_lsn);
  EXPECT_EQ(actual.ncb_num, expected.ncb_num);
  EXPECT_EQ(actual.ncb_buffer, expected.ncb_buffer);
  EXPECT_EQ(actual.ncb_length, expected.ncb_length);
  EXPECT_EQ(0, std::memcmp(actual.ncb_callname, expected.ncb_callname, sizeof actual.ncb_callname));
  EXPECT_EQ(0, std::memcmp(actual.ncb_name, expected.ncb_name, sizeof actual.ncb_name));
  EXPECT_EQ(actual.ncb_rto, expected.ncb_rto);
  EXPECT_EQ(actual.ncb_sto, expected.ncb_sto);
  EXPECT_EQ(actual.ncb_post, expected.ncb_post);
  EXPECT_EQ(actual.ncb_lana_num, expected.ncb_lana_num);
  EXPECT_EQ(actual.ncb_cmd_cplt, expected.ncb_cmd_cplt);
  EXPECT_EQ(0, std::memcmp(actual.ncb_reserve, expected.ncb_reserve, sizeof actual.ncb_reserve));
  EXPECT_EQ(actual.ncb_event, expected.ncb_event);
}

// NetBIOS as a script: records a copy of every block it is handed, answers a reset by leaving
// ResetLeftovers() behind, and answers a status request with statusReply (nothing: the buffer
// is left alone and the request fails).
struct ScriptedNetbios {
  // Copies, in arrival order, of each block exactly as the caller handed it over, before the fake
  // changes anything.
  std::vector<NCB> received;
  // Unset means a status request fails with InvalidAdapter and leaves the caller's buffer as it
  // was.
  std::optional<std::vector<std::uint8_t>> statusReply;

  NetbiosReturnCode operator()(NCB* ncb) {
    // The copy is taken before the reset overwrites *ncb, so received[0] shows what the caller
    // sent, not what the fake left.
    received.push_back(*ncb);
    if (ncb->ncb_command == platform::kNcbReset) {
      *ncb = ResetLeftovers();
      return NetbiosReturnCode::Success;
    }
    if (!statusReply) return NetbiosReturnCode::InvalidAdapter;
    // At most ncb_length bytes are copied, so a reply longer than the caller's buffer cannot
    // overrun it. With the 680-byte reply and ncb_length 680, all of it is copied.
    std::copy_n(statusReply->begin(), std::min<std::size_t>(statusReply->size(), ncb->ncb_length),
                ncb->ncb_buffer);
    return NetbiosReturnCode::Success;
  }
};

// A heap that keeps every block until the test ends, so that a block used after its release
// shows up: releasing fills it with 0xEE. Blocks asked for without kHeapZeroMemory come filled
// with 0xCD.
struct FakeHeap {
  struct Allocation {
    HeapHandle heap;
    std::uint32_t flags;
    std::size_t bytes;
    void* block;
  };
  struct Release {
    HeapHandle heap;
    std::uint32_t flags;
    void* block;
  };
  // Points at the private handleTarget, so the handle is non-null and unique to this fake without
  // being a real heap.
  HeapHandle handle = reinterpret_cast<HeapHandle>(&handleTarget);
  bool failing = false;
  std::vector<Allocation> allocations;
  std::vector<Release> releases;
  // Each block has its own vector, kept until the fixture is destroyed. A block released early is
  // therefore still readable and shows the 0xEE poison, instead of being freed memory.
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> storage;

  void* Allocate(HeapHandle heap, std::uint32_t flags, std::size_t bytes) {
    void* block = nullptr;
    // When failing, no storage is made and nullptr is returned, but the attempt is still recorded
    // below. That lets tests count allocation attempts.
    if (!failing) {
      const bool zero = (flags & platform::kHeapZeroMemory) != 0;
      storage.push_back(std::make_unique<std::vector<std::uint8_t>>(bytes, zero ? 0x00 : 0xCD));
      block = storage.back()->data();
    }
    allocations.push_back({heap, flags, bytes, block});
    return block;
  }

  bool Free(HeapHandle heap, std::uint32_t flags, void* block) {
    releases.push_back({heap, flags, block});
    // An unknown block, nullptr included, matches nothing: it is recorded but not filled, and the
    // call still reports success.
    for (const auto& held : storage) {
      if (held->data() == block) std::fill(held->begin(), held->end(), 0xEE);
    }
    return true;
  }

 private:
  int handleTarget = 0;
};

class ReadAdapterAddressTest : public ::testing::Test {
 protected:
  // The hooks capture this, so the returned services are only valid while the fixture object
  // lives.
  Module1::AdapterServices Services() {
    Module1::AdapterServices services;
    services.netbios = [this](NCB* ncb) { return netbios(ncb); };
    services.getProcessHeap = [this] { return heap.handle; };
    services.heapAlloc = [this](HeapHandle h, std::uint32_t flags, std::size_t bytes) {
      return heap.Allocate(h, flags, bytes);
    };
    services.heapFree = [this](HeapHandle h, std::uint32_t flags, void* block) {
      return heap.Free(h, flags, block);
    };
    return services;
  }

  // A full 680-byte reply: the address, then bytes that must never reach the text.
  static std::vector<std::uint8_t> ReplyWithAddress(std::array<std::uint8_t, 6> address) {
    // The 0x77 filler is what would appear as " 77" in the text if the code formatted more than
    // the first six bytes.
    std::vector<std::uint8_t> reply(Module1::kAdapterStatusBufferLength, 0x77);
    std::copy(address.begin(), address.end(), reply.begin());
    return reply;
  }

  ScriptedNetbios netbios;
  FakeHeap heap;
};

TEST_F(ReadAdapterAddressTest, EachCallSendsAResetThenAStatusRequestAndGivesTheSameText) {
  netbios.statusReply = ReplyWithAddress({0x00, 0x0C, 0x29, 0x0A, 0xFF, 0x01});
  const Module1::AdapterServices services = Services();

  // Six bytes become two upper-case hex digits each, separated by single spaces: 6×2 + 5 = 17
  // characters.
  EXPECT_EQ(Module1::ReadAdapterAddress(services), u"00 0C 29 0A FF 01");
  EXPECT_EQ(Module1::ReadAdapterAddress(services), u"00 0C 29 0A FF 01");

  std::vector<std::uint8_t> commands;
  for (const NCB& ncb : netbios.received) commands.push_back(ncb.ncb_command);
  // The test's name says this sequence is reset, status, reset, status. The second call gets no
  // cached result: it repeats the full exchange.
  EXPECT_EQ(commands, (std::vector<std::uint8_t>{0x32, 0x33, 0x32, 0x33}));
}

TEST_F(ReadAdapterAddressTest, ResetGoesOutOnAnAllZeroBlock) {
  // No statusReply is set, because only the first block, the reset, is inspected.
  Module1::ReadAdapterAddress(Services());

  ASSERT_FALSE(netbios.received.empty());
  NCB expected{};
  expected.ncb_command = platform::kNcbReset;
  ExpectSameFields(netbios.received[0], expected);
}

TEST_F(ReadAdapterAddressTest, StatusRequestChangesOnlyItsOwnFieldsOfWhatTheResetLeft) {
  netbios.statusReply = ReplyWithAddress({1, 2, 3, 4, 5, 6});
  Module1::ReadAdapterAddress(Services());

  ASSERT_EQ(netbios.received.size(), 2u);
  ASSERT_EQ(heap.allocations.size(), 1u);
  // Starting from the leftovers means any field the code clears, or fills from a fresh block,
  // makes the comparison fail. retcode, post, event and reserve must come through unchanged.
  NCB expected = ResetLeftovers();
  expected.ncb_command = 0x33;
  std::memcpy(expected.ncb_callname, "*               ", 16);
  expected.ncb_lana_num = 0;
  expected.ncb_length = 680;
  // The status request must write into the block taken from the heap, not into some other buffer.
  expected.ncb_buffer = static_cast<std::uint8_t*>(heap.allocations[0].block);
  ExpectSameFields(netbios.received[1], expected);
}

TEST_F(ReadAdapterAddressTest, HeapBlockIsZeroFilledAndReleasedOnceAfterTheReplyIsRead) {
  netbios.statusReply = ReplyWithAddress({0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x42});

  // Released blocks are overwritten with EE: reading the reply after the release would show.
  EXPECT_EQ(Module1::ReadAdapterAddress(Services()), u"DE AD BE EF 00 42");

  ASSERT_EQ(heap.allocations.size(), 1u);
  const FakeHeap::Allocation& taken = heap.allocations[0];
  EXPECT_EQ(taken.heap, heap.handle);
  // The flags must include kHeapZeroMemory. Otherwise FakeHeap fills the block with 0xCD, which
  // the untouched-buffer test would show as "CD CD CD CD CD CD".
  EXPECT_EQ(taken.flags, 0x0Cu);
  EXPECT_EQ(taken.bytes, 680u);
  ASSERT_EQ(heap.releases.size(), 1u);
  EXPECT_EQ(heap.releases[0].heap, heap.handle);
  EXPECT_EQ(heap.releases[0].flags, 0u);
  // A single release of the same block with the same heap handle. Because Free poisons it with
  // 0xEE, the expected text also proves the reply was read before the release.
  EXPECT_EQ(heap.releases[0].block, taken.block);
}

TEST_F(ReadAdapterAddressTest, StatusRequestThatLeavesTheBufferUntouchedGivesZeros) {
  // The fake answers InvalidAdapter and writes nothing, so the text comes from the zero-filled
  // block. The code still formats it instead of reporting failure, and still releases the block.
  netbios.statusReply.reset();
  const std::u16string text = Module1::ReadAdapterAddress(Services());
  EXPECT_EQ(text, u"00 00 00 00 00 00");
  EXPECT_EQ(text.size(), 17u);
  EXPECT_EQ(heap.releases.size(), 1u);
}

TEST_F(ReadAdapterAddressTest, FailingHeapGivesTheEmptyTextAndSendsNoStatusRequest) {
  // Allocate returns nullptr, yet the call is recorded. The checks below therefore show one
  // attempt, no status request after it and no release of the null block.
  heap.failing = true;
  netbios.statusReply = ReplyWithAddress({0x00, 0x0C, 0x29, 0x0A, 0xFF, 0x01});

  EXPECT_EQ(Module1::ReadAdapterAddress(Services()), u"");

  ASSERT_EQ(netbios.received.size(), 1u);
  EXPECT_EQ(netbios.received[0].ncb_command, platform::kNcbReset);
  EXPECT_EQ(heap.allocations.size(), 1u);
  EXPECT_TRUE(heap.releases.empty());
}

}  // namespace
