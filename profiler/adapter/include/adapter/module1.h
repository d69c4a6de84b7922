#pragma once
// Module1: the hardware address of LAN adapter 0, asked of NetBIOS and shown as text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "adapter/ncb.h"
#include "adapter/process_heap.h"

namespace Module1 {

// Length of the adapter-status reply buffer taken from the heap for every query.
inline constexpr std::uint16_t kAdapterStatusBufferLength = 680;

// The platform services the query uses. A default-constructed record holds the real ones;
// tests replace NetBIOS with a scripted fake or make the heap fail.
struct AdapterServices {
  std::function<platform::NetbiosReturnCode(platform::NCB*)> netbios = platform::Netbios;
  std::function<platform::HeapHandle()> getProcessHeap = platform::GetProcessHeap;
  std::function<void*(platform::HeapHandle, std::uint32_t, std::size_t)> heapAlloc =
      platform::HeapAlloc;
  std::function<bool(platform::HeapHandle, std::uint32_t, void*)> heapFree = platform::HeapFree;
};

// "00 0C 29 0A FF 01" for adapter 0; "00 00 00 00 00 00" when NetBIOS gives no answer; the
// empty text when no reply buffer could be had. Never fails and keeps no state.
std::u16string ReadAdapterAddress();
std::u16string ReadAdapterAddress(const AdapterServices& services);

// Six bytes as two uppercase hex digits each, joined by single spaces: always 17 characters.
std::u16string FormatAdapterAddress(std::span<const std::uint8_t, 6> address);

}  // namespace Module1
