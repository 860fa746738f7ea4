#include "script/runtime/Type.h"

const char* const _TypeDescription[T_COUNT] = {
    "<error>", "void",  "bool",  "byte",  "short", "int",  "float",  "gadget", "node",
    "actor",   "object", "char", "wchar", "str",   "wstr", "vec2f",  "vec3f",  "vec4f",
    "pt2f",    "pt3f",  "planef", "linef", "quatf", "ref",  "list"};

const u8 _TypeWidths[T_COUNT] = {255, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 2, 3, 4, 3, 4, 1, 255};
