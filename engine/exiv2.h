#pragma once
// Exiv2 for the whole engine: set up once, and the few calls whose form changed between
// Exiv2 0.27 (Debian 12) and 0.28 (Debian 13). Everything else is the same on both.
#include <cstddef>
#include <memory>
#include <string>

// 0.27's headers hand out std::auto_ptr, deprecated since C++11.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#ifndef EXIV2_TEST_VERSION
#define EXIV2_TEST_VERSION(major, minor, patch) (EXIV2_VERSION >= EXIV2_MAKE_VERSION(major, minor, patch))
#endif

namespace rv::exiv2 {

// Mutes Exiv2's warnings (a command-line run prints its own lines only) and sets up the
// XMP toolkit before any thread uses it. Safe to call from any thread, any number of times.
void Prepare();

using ImagePtr = std::unique_ptr<Exiv2::Image>;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// The image in a file or in memory, its metadata not read yet; throws Exiv2's error when
// Exiv2 does not know the format. 0.27 returns std::auto_ptr and takes a long size.
inline ImagePtr Open(const std::string& path) { return ImagePtr(Exiv2::ImageFactory::open(path).release()); }
inline ImagePtr Open(const Exiv2::byte* data, size_t size) {
#if EXIV2_TEST_VERSION(0, 28, 0)
  return Exiv2::ImageFactory::open(data, size);
#else
  return ImagePtr(Exiv2::ImageFactory::open(data, static_cast<long>(size)).release());
#endif
}
#pragma GCC diagnostic pop

// A DataBuf's bytes: 0.28 made its members private.
inline const Exiv2::byte* Data(const Exiv2::DataBuf& buffer) {
#if EXIV2_TEST_VERSION(0, 28, 0)
  return buffer.c_data();
#else
  return buffer.pData_;
#endif
}
inline size_t Size(const Exiv2::DataBuf& buffer) {
#if EXIV2_TEST_VERSION(0, 28, 0)
  return buffer.size();
#else
  return buffer.size_ > 0 ? static_cast<size_t>(buffer.size_) : 0;
#endif
}

}  // namespace rv::exiv2
