// NetBIOS on Windows is the platform's: our request record is copied into the platform's and
// back. Under Wine, adapter 0 is one of the machine's own network adapters.
// nb30.h uses the types windows.h declares, so windows.h comes first, in a block of its own.
#include <windows.h>

#include <nb30.h>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

#include "adapter/module1.h"
#include "adapter/ncb.h"
#include "wine_adapter_addresses.h"

namespace {

// What the platform itself answers for a status request on adapter lana.
struct PlatformAnswer {
  UCHAR result;
  UCHAR retcode;
  WORD length;
  std::array<std::uint8_t, 680> buffer{};
};

PlatformAnswer AskPlatform(UCHAR lana) {
  ::NCB reset{};
  reset.ncb_command = NCBRESET;
  reset.ncb_lana_num = lana;
  ::Netbios(&reset);
  PlatformAnswer answer;
  ::NCB status{};
  status.ncb_command = NCBASTAT;
  status.ncb_lana_num = lana;
  std::memcpy(status.ncb_callname, "*               ", NCBNAMSZ);
  status.ncb_buffer = answer.buffer.data();
  status.ncb_length = static_cast<WORD>(answer.buffer.size());
  answer.result = ::Netbios(&status);
  answer.retcode = status.ncb_retcode;
  answer.length = status.ncb_length;
  return answer;
}

PlatformAnswer AskThroughOurRecord(std::uint8_t lana) {
  platform::NCB reset{};
  reset.ncb_command = platform::kNcbReset;
  reset.ncb_lana_num = lana;
  platform::Netbios(&reset);
  PlatformAnswer answer;
  platform::NCB status{};
  status.ncb_command = platform::kNcbAdapterStatus;
  status.ncb_lana_num = lana;
  std::memcpy(status.ncb_callname, "*               ", platform::kNcbNameSize);
  status.ncb_buffer = answer.buffer.data();
  status.ncb_length = static_cast<std::uint16_t>(answer.buffer.size());
  answer.result = static_cast<UCHAR>(platform::Netbios(&status));
  answer.retcode = status.ncb_retcode;
  answer.length = status.ncb_length;
  return answer;
}

TEST(NetbiosWindows, OurRecordGetsThePlatformsAnswer) {
  // Adapter 0 answers where the machine has one; 200 never does, so both ways of failing and
  // succeeding are compared.
  for (const UCHAR lana : {UCHAR{0}, UCHAR{200}}) {
    const PlatformAnswer expected = AskPlatform(lana);
    const PlatformAnswer actual = AskThroughOurRecord(lana);
    EXPECT_EQ(actual.result, expected.result) << int{lana};
    EXPECT_EQ(actual.retcode, expected.retcode) << int{lana};
    EXPECT_EQ(actual.length, expected.length) << int{lana};
    EXPECT_EQ(actual.buffer, expected.buffer) << int{lana};
  }
  EXPECT_NE(AskThroughOurRecord(200).result, NRC_GOODRET);
}

TEST(NetbiosWindows, AdapterZeroIsOneOfTheMachinesAdapters) {
  const std::set<std::string> machine = ostiv::test::MachineAdapterAddresses();
  if (machine.empty()) GTEST_SKIP() << "no Ethernet adapter visible through Z:/sys/class/net";
  const std::u16string shown = Module1::ReadAdapterAddress();
  const std::string text(shown.begin(), shown.end());
  EXPECT_TRUE(machine.count(text) == 1) << "adapter 0 shows " << text;
}

}  // namespace
