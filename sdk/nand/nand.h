// NAND: the console's flash file system, served from host::settings().nandDir.
//
// Each title has a home directory, /title/00010000/<title id>/data, kept in
// the host folder of the same path under nandDir; files persist between runs.
// Paths are relative to the home directory or absolute inside it; nothing
// else can be reached. The home directory and the whole user area have block
// (16 KB) and file quotas (host::Settings). Every call consults the fault
// table (sdk/host/faults.h) under its own name. Calls are synchronous.
#pragma once
#include "sdk/types.h"

enum : s32 {
  NAND_RESULT_OK = 0,
  NAND_RESULT_ACCESS = -1,
  NAND_RESULT_ALLOC_FAILED = -2,
  NAND_RESULT_BUSY = -3,
  NAND_RESULT_CORRUPT = -4,
  NAND_RESULT_ECC_CRIT = -5,
  NAND_RESULT_EXISTS = -6,
  NAND_RESULT_INVALID = -8,
  NAND_RESULT_MAXBLOCKS = -9,
  NAND_RESULT_MAXFD = -10,
  NAND_RESULT_MAXFILES = -11,
  NAND_RESULT_NOEXISTS = -12,
  NAND_RESULT_NOTEMPTY = -13,
  NAND_RESULT_OPENFD = -14,
  NAND_RESULT_AUTHENTICATION = -15,
  NAND_RESULT_MAXDEPTH = -16,
  NAND_RESULT_UNKNOWN = -64,
  NAND_RESULT_FATAL_ERROR = -128,
};

// NANDCheck answer bits.
enum : u32 {
  NAND_CHECK_HOME_NO_SPACE = 0x1,
  NAND_CHECK_HOME_NO_INODE = 0x2,
  NAND_CHECK_SYS_NO_SPACE = 0x4,
  NAND_CHECK_SYS_NO_INODE = 0x8,
};

enum : u8 { NAND_ACCESS_READ = 1, NAND_ACCESS_WRITE = 2, NAND_ACCESS_RW = 3 };
enum : u8 {
  NAND_PERM_OTHER_READ = 0x01,
  NAND_PERM_OTHER_WRITE = 0x02,
  NAND_PERM_GROUP_READ = 0x04,
  NAND_PERM_GROUP_WRITE = 0x08,
  NAND_PERM_OWNER_READ = 0x10,
  NAND_PERM_OWNER_WRITE = 0x20,
};
enum : s32 { NAND_SEEK_SET = 0, NAND_SEEK_CUR = 1, NAND_SEEK_END = 2 };

constexpr u32 NAND_FSBLOCK_SIZE = 16 * 1024;
constexpr int NAND_MAX_PATH = 64;  // with the terminating zero
constexpr int NAND_MAX_NAME = 12;  // one path element

struct NANDFileInfo {
  s32 fd = -1;  // host descriptor while open
  u8 mode = 0;  // NAND_ACCESS_*
};

// The save banner, byte for byte as stored ("banner.bin"): every multi-byte
// field is big-endian. With one icon the record is 0x72A0 bytes long.
constexpr u32 NAND_BANNER_TITLE_MAX = 32;  // UTF-16 units, with the terminating zero
constexpr u32 NAND_BANNER_ICON_MAX = 8;
constexpr u32 NAND_BANNER_TEXTURE_SIZE = 192 * 64 * 2;  // RGB5A3
constexpr u32 NAND_BANNER_ICON_SIZE = 48 * 48 * 2;      // RGB5A3
constexpr u32 NAND_BANNER_SIGNATURE = 0x5749424E;       // "WIBN"

struct NANDBanner {
  u8 signature[4];
  u8 flag[4];
  u8 iconSpeed[2];  // two bits per icon, icon 0 in the lowest
  u8 reserved[22];
  u8 comment[2][NAND_BANNER_TITLE_MAX * 2];  // title, then comment
  u8 bannerTexture[NAND_BANNER_TEXTURE_SIZE];
  u8 iconTexture[NAND_BANNER_ICON_MAX][NAND_BANNER_ICON_SIZE];
};
static_assert(sizeof(NANDBanner) == 0xA0 + 0x6000 + 8 * 0x1200);

s32 NANDInit();
// Fills `path` (NAND_MAX_PATH bytes) with the title's home directory.
s32 NANDGetHomeDir(char* path);
// Whether `blocks` more blocks and `inodes` more files fit: NAND_CHECK_* bits
// in `answer`, 0 when everything fits.
s32 NANDCheck(u32 blocks, u32 inodes, u32* answer);
s32 NANDCreate(const char* path, u8 perm, u8 attr);
s32 NANDDelete(const char* path);
s32 NANDOpen(const char* path, NANDFileInfo* info, u8 mode);
s32 NANDClose(NANDFileInfo* info);
// Buffers are 32-byte aligned. Both return the byte count, or a negative
// NAND_RESULT_*; a read at the end of the file returns what is left.
s32 NANDRead(NANDFileInfo* info, void* buf, u32 length);
s32 NANDWrite(NANDFileInfo* info, const void* buf, u32 length);
// Returns the new position; positions past the end are refused.
s32 NANDSeek(NANDFileInfo* info, s32 offset, s32 whence);
s32 NANDGetLength(NANDFileInfo* info, u32* length);
// Clears the banner and sets its signature, flag, title and comment
// (zero-terminated UTF-16, cut to 31 units).
s32 NANDInitBanner(NANDBanner* banner, u32 flag, const char16_t* title, const char16_t* comment);
