#pragma once

namespace rv {

// A worker converts file after file of about the same size: the decoders' large buffers are
// kept in the process between files instead of being handed back to the kernel and faulted
// in again, page by page, for the next one.
void KeepLargeBuffersBetweenFiles();

}  // namespace rv
