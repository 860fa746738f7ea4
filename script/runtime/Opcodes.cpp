#include "script/runtime/Opcodes.h"

const char* const _OpcodeDescription[256] = {
    "bad", "nop", "end", "shift0", "shift1", "shift2", "shift3", "i2f", "i2s", "i2b", "f2i",
    "invoke", "fn_invoke", "invoke_simple_member", "invoke_stack_member",
    "dup", "pop", "pop2", "pop3", "pop4", "push_f", "push_i", "push_0", "push_i1", "push_t", "return",
    "load", "load2", "load3", "load4", "store", "store2", "store3", "store4",
    "get_field", "get_field2", "get_field3", "get_field4", "put_field", "put_field2", "put_field3", "put_field4",
    "yield", "owner", "super", "after", "get_gadget", "get_global_gadget", "get_node", "get_global_node",
    "get_special", "get_obj",
    "print_i", "print_t", "print_f", "print_z", "print_v2", "print_v3", "print_v4", "print_p2", "print_p3",
    "print_pl", "print_ln", "print_q", "print_r", "print_nl",
    "signal", "mdl_show", "mdl_hide", "bf", "bt", "b", "bk",
    "fdiv", "fmul", "frem", "fadd", "fsub", "fneg",
    "idiv", "imul", "irem", "iadd", "isub", "iand", "ior", "ixor", "ishr", "isar", "isal", "ineg", "inot",
    "znot", "flt", "fle", "fgt", "fge", "fne", "feq", "ilt", "ile", "igt", "ige", "ine", "ieq",
    "mul_q3", "add_33", "sub_33", "mul_3f", "mul_f3", "dot_33", "cast", "new",
    "pad-0", "pad-1", "pad-2", "pad-3", "pad-4", "pad-5", "pad-6",
    "status-v", "status-r", "status-s", "status-f", "status-f2", "status-f3", "status-?", "status-?",
    "send-v", "send-r", "send-s", "send-f", "send-f2", "send-f3", "send-?", "send-?",
};
