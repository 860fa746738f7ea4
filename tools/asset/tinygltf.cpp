// The one translation unit holding tinygltf's code. Pictures are decoded by
// the reader's own PNG loader (libpng), never by the bundled image code.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>
