#pragma once
// Windows bitmaps in the variants FreeImage does not read but other loaders do.
#include "support/tiff_builder.h"

namespace rv::test {

// 32 bits with the 124-byte V5 header and an alpha mask: the left half opaque red, the right
// half fully transparent blue. width >= 2.
Bytes BmpV5(int width, int height);
// 8 bits run-length encoded (BI_RLE8): the top half red, the bottom half blue. width <= 255.
Bytes BmpRle8(int width, int height);

}  // namespace rv::test
