#pragma once
// FreeImage loaded on first use. The program does not link the library: the first call of a
// FreeImage function loads it (and its decoders' libraries), so a run that never decodes,
// encodes or touches pixels (help, a copied preview, the batch's own process) starts without
// mapping them. Every call still goes to FreeImage itself.

namespace rv {

// The loaded library's handle, for a lookup among its own symbols and dependencies; loads
// it when no FreeImage function has been called yet.
void* FreeImageLibrary();

}  // namespace rv
