/*
 * Opens the FreeImage shared library at run time and defines the FreeImage functions the program
 * calls, so that each call is passed on to it. One macro list drives it all: its rows become the
 * pointer slots of Library, the symbol lookups in Load and the forwarding functions at the end.
 * The first forwarded call, or FreeImageLibrary, makes Loaded open the library and resolve the
 * whole list; later calls go through the stored pointers. A library or symbol that cannot be found
 * ends the process.
 */
#include "engine/freeimage_library.h"

#include <FreeImage.h>
#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#ifndef RV_FREEIMAGE_SONAME
// Must stay a string literal: Unavailable joins it to its message at compile time.
#define RV_FREEIMAGE_SONAME "libfreeimage.so.3"
#endif

// Every FreeImage function the program calls, with its number of parameters. A call of one
// that is missing here fails to link: add its row.
#define RV_FREEIMAGE_CALLS(X) \
  X(FreeImage_AcquireMemory, 3) X(FreeImage_AdjustColors, 5) X(FreeImage_Allocate, 6) X(FreeImage_AllocateT, 7) \
  X(FreeImage_CloneMetadata, 2) X(FreeImage_CloneTag, 1) X(FreeImage_CloseMemory, 1) \
  X(FreeImage_ColorQuantizeEx, 5) X(FreeImage_Composite, 4) X(FreeImage_ConvertFromRawBits, 9) \
  X(FreeImage_ConvertTo16Bits555, 1) X(FreeImage_ConvertTo16Bits565, 1) X(FreeImage_ConvertTo24Bits, 1) \
  X(FreeImage_ConvertTo32Bits, 1) X(FreeImage_ConvertTo4Bits, 1) X(FreeImage_ConvertTo8Bits, 1) \
  X(FreeImage_ConvertToGreyscale, 1) X(FreeImage_ConvertToRGB16, 1) X(FreeImage_ConvertToRGBF, 1) \
  X(FreeImage_ConvertToStandardType, 2) X(FreeImage_Copy, 5) X(FreeImage_CreateICCProfile, 3) \
  X(FreeImage_CreateTag, 0) X(FreeImage_DeleteTag, 1) X(FreeImage_Dither, 2) X(FreeImage_FIFSupportsReading, 1) \
  X(FreeImage_FlipHorizontal, 1) X(FreeImage_FlipVertical, 1) X(FreeImage_GetBPP, 1) X(FreeImage_GetBits, 1) \
  X(FreeImage_GetColorType, 1) X(FreeImage_GetFIFFromFilename, 1) X(FreeImage_GetFileType, 2) \
  X(FreeImage_GetFileTypeFromMemory, 2) \
  X(FreeImage_GetHeight, 1) X(FreeImage_GetICCProfile, 1) X(FreeImage_GetImageType, 1) \
  X(FreeImage_GetMetadata, 4) X(FreeImage_GetPitch, 1) X(FreeImage_GetScanLine, 2) X(FreeImage_GetTagLength, 1) \
  X(FreeImage_GetTagValue, 1) X(FreeImage_GetVersion, 0) X(FreeImage_GetWidth, 1) X(FreeImage_HasPixels, 1) \
  X(FreeImage_Load, 3) X(FreeImage_LoadFromHandle, 4) X(FreeImage_LoadFromMemory, 3) X(FreeImage_OpenMemory, 2) \
  X(FreeImage_Paste, 5) X(FreeImage_Rescale, 4) X(FreeImage_Rotate, 3) X(FreeImage_RotateEx, 7) \
  X(FreeImage_SaveToHandle, 5) X(FreeImage_SaveToMemory, 4) X(FreeImage_SetMetadata, 4) \
  X(FreeImage_SetMetadataKeyValue, 4) X(FreeImage_SetOutputMessage, 1) X(FreeImage_SetTagCount, 2) \
  X(FreeImage_SetTagID, 2) X(FreeImage_SetTagKey, 2) X(FreeImage_SetTagLength, 2) X(FreeImage_SetTagType, 2) \
  X(FreeImage_SetTagValue, 2) X(FreeImage_Threshold, 2) X(FreeImage_TmoDrago03, 3) X(FreeImage_TmoFattal02, 3) \
  X(FreeImage_TmoReinhard05, 3) X(FreeImage_Unload, 1)

namespace rv {
namespace {

// Takes a function pointer type apart. For unsigned (*)(FIBITMAP*), Result is unsigned,
// Parameter<0> is FIBITMAP* and kCount is 1. The general template has no body, so any other type
// fails to compile.
template <typename F>
struct Signature;
template <typename R, typename... A>
struct Signature<R (*)(A...)> {
  using Result = R;
  template <std::size_t I>
  using Parameter = std::tuple_element_t<I, std::tuple<A...>>;
  static constexpr std::size_t kCount = sizeof...(A);
};

struct Library {
  void* handle = nullptr;
// The leading :: reaches the header's function, whose name the member shares.
#define RV_SLOT(name, count) decltype(&::name) name = nullptr;
  RV_FREEIMAGE_CALLS(RV_SLOT)
#undef RV_SLOT
};

// Without the library the program cannot run at all; it ends the way a missing library
// at start-up would.
[[noreturn]] void Unavailable() {
  // dlerror clears its message once read, so it is called once and kept; it may also return null.
  const char* why = dlerror();
  std::fprintf(stderr, "%s\n", why ? why : RV_FREEIMAGE_SONAME ": cannot be loaded");
  std::fflush(stderr);
  // _Exit runs no exit handlers or static destructors and need not flush streams, hence the fflush
  // before it.
  std::_Exit(127);
}

Library Load() {
  Library library;
  // RTLD_NOW makes an unresolvable function fail here, not in the middle of a run. RTLD_LOCAL
  // keeps the library's symbols apart from the program's functions of the same names.
  library.handle = dlopen(RV_FREEIMAGE_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!library.handle) Unavailable();
// The lookup goes through the handle: a global one could find the forwarder below, which would
// then call itself without end.
#define RV_RESOLVE(name, count)                                                       \
  library.name = reinterpret_cast<decltype(&::name)>(dlsym(library.handle, #name)); \
  if (!library.name) Unavailable();
  RV_FREEIMAGE_CALLS(RV_RESOLVE)
#undef RV_RESOLVE
  return library;
}

const Library& Loaded() {
  // Initialised once even when several threads call first. The handle is never closed, so the
  // pointers stay valid.
  static const Library library = Load();
  return library;
}

}  // namespace

void* FreeImageLibrary() { return Loaded().handle; }

}  // namespace rv

// The program's own definitions of FreeImage's functions, each passing its call on.
#define RV_P(name, i) rv::Signature<decltype(&::name)>::Parameter<i>
// Each list extends the one before: two parameters give "type0 a0, type1 a1". A function with ten
// would need a new row here and in RV_NAMES.
#define RV_ARGS_0(name)
#define RV_ARGS_1(name) RV_P(name, 0) a0
#define RV_ARGS_2(name) RV_ARGS_1(name), RV_P(name, 1) a1
#define RV_ARGS_3(name) RV_ARGS_2(name), RV_P(name, 2) a2
#define RV_ARGS_4(name) RV_ARGS_3(name), RV_P(name, 3) a3
#define RV_ARGS_5(name) RV_ARGS_4(name), RV_P(name, 4) a4
#define RV_ARGS_6(name) RV_ARGS_5(name), RV_P(name, 5) a5
#define RV_ARGS_7(name) RV_ARGS_6(name), RV_P(name, 6) a6
#define RV_ARGS_8(name) RV_ARGS_7(name), RV_P(name, 7) a7
#define RV_ARGS_9(name) RV_ARGS_8(name), RV_P(name, 8) a8
#define RV_NAMES_0
#define RV_NAMES_1 a0
#define RV_NAMES_2 RV_NAMES_1, a1
#define RV_NAMES_3 RV_NAMES_2, a2
#define RV_NAMES_4 RV_NAMES_3, a3
#define RV_NAMES_5 RV_NAMES_4, a4
#define RV_NAMES_6 RV_NAMES_5, a5
#define RV_NAMES_7 RV_NAMES_6, a6
#define RV_NAMES_8 RV_NAMES_7, a7
#define RV_NAMES_9 RV_NAMES_8, a8
// The count is pasted into the macro names to choose both lists, so it must be a plain digit. The
// assertion catches a row whose count differs from the header's declaration.
#define RV_FORWARD(name, count)                                                                             \
  static_assert(rv::Signature<decltype(&::name)>::kCount == count, #name ": wrong number of parameters"); \
  rv::Signature<decltype(&::name)>::Result DLL_CALLCONV name(RV_ARGS_##count(name)) {                    \
    return rv::Loaded().name(RV_NAMES_##count);                                                          \
  }
extern "C" {
// C linkage matches the header's declarations, so the program's calls bind to these definitions.
RV_FREEIMAGE_CALLS(RV_FORWARD)
}
