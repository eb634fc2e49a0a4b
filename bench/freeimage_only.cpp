// The cheapest program that still loads FreeImage: prints its version.
#include <FreeImage.h>

#include <cstdio>

int main() {
  std::puts(FreeImage_GetVersion());
  return 0;
}
