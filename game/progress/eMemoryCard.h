// eMemoryCard: the game's save storage on the console's NAND memory, one
// global instance, theMC.
//
// Everything saved lives in one file of fixed size in the title's home
// directory, "dorvo.sav" (0x3C000 bytes): a directory of seven 60-byte slot
// entries (eSaveSlotInfo, big-endian) followed by one 0x8000-byte area per
// slot, each holding a save record (eSaveGame). A slot is chosen by the first
// character of a save name, a digit 0 to 6. A second file, "banner.bin",
// holds the picture and title the console's data screen shows.
//
// The whole file is mirrored in memory (the image cache): reading the
// directory reads the whole file, saveFile only changes the cache and
// commitSave writes the whole image back. Where there is room for a copy, a
// commit never overwrites the only good one: it writes the image into the
// side file "dorvo.new" first, then over "dorvo.sav", then removes the side
// file, and is done only once the side file is gone; without that room it
// writes "dorvo.sav" in place. A complete, sound side file left by an interrupted
// commit is copied over "dorvo.sav" before the next init, beginSearch,
// loadFile or commitSave; one the storage reports unreadable or corrupted is
// removed and leaves that state; one that fails to read for another reason
// stays for the next try; any other side file is removed. Deleting the saves
// deletes the side file first. A failed read leaves the directory unread:
// the next save reads it again.
//
// States (_status): 2 ready, 3 the commit did not reach "dorvo.sav", 5 data
// that cannot be read, 6 corrupted storage. Nothing
// here is fatal: failures answer false or a state and leave the directory.
//
//   theMC.init();                              // start-up: files, directory
//   sg.beginSave(); ...; sg.endSave();         // sg = theMC.getSaveGame()
//   theMC.saveFile("3.sav", sg, false);        // staged in the cache
//   if (theMC.commitSave() != eMemoryCard::kReady) ...ask the player...
//   theMC.loadFile("3.sav", sg.data(), length) && sg.beginLoad(length);
#pragma once
#include "game/progress/eSaveGame.h"
#include "sdk/nand/nand.h"
#include "sdk/types.h"

// One slot's directory entry; 60 bytes big-endian in the image.
struct eSaveSlotInfo {
  static constexpr int kNameSize = 34;
  static constexpr int kEncodedSize = 60;
  char name[kNameSize] = {};  // zero-terminated; empty for a free slot
  char16_t profile[eSaveGame::kProfileNameLength] = {};
  u32 progress = 0;
  u32 size = 0;  // the record's length; 0 for a free slot

  void encode(u8* out) const;
  // Takes any 60 bytes: the name is cut to 33 characters.
  void decode(const u8* in);
};

class eMemoryCard {
 public:
  enum : int { kReady = 2, kNotCommitted = 3, kUnreadable = 5, kCorrupted = 6 };
  enum : int { kLimitNone = 0, kLimitBlocks = 1, kLimitFiles = 2 };
  static constexpr int kSlots = 7;
  static constexpr u32 kImageSize = 0x3C000;
  static constexpr u32 kDirectorySize = kSlots * eSaveSlotInfo::kEncodedSize;  // 0x1A4
  static constexpr u32 kSlotSize = eSaveGame::kBufferSize;
  static constexpr u32 kBannerSize = 0x72A0;
  static constexpr u32 kBannerOffset = 0xA0, kIconOffset = 0x60A0;
  static constexpr int kBannerW = 192, kBannerH = 64, kIconW = 48, kIconH = 48;
  static constexpr const char* kSaveFileName = "dorvo.sav";
  static constexpr const char* kBannerFileName = "banner.bin";
  static constexpr const char* kSideFileName = "dorvo.new";
  static constexpr const char* kBannerPicture = "misc/savebanner/dorvobanner.bmp";
  static constexpr const char* kIconPicture = "misc/savebanner/dorvicon.bmp";
  static constexpr u32 kSpaceFigure = 0x06400000;

  eMemoryCard() = default;
  ~eMemoryCard();
  eMemoryCard(const eMemoryCard&) = delete;
  eMemoryCard& operator=(const eMemoryCard&) = delete;

  // Start-up: home directory, buffers, banner pictures, both files created
  // when missing, the directory read.
  void init();
  // Reads the whole save file once, unless already read.
  void beginSearch();
  // Whether both files exist or there is room to create them; records _limit.
  bool checkFreeSpace();
  // Creates the save file (all zero) and the banner.
  bool allocSaveSpace();
  // Deletes the side file and both files, forgets the directory, creates
  // the files again; false, and nothing deleted, while the side file stays.
  bool deleteFiles();
  bool checkFileExist(const char* name);
  // Stages a record (or clears its slot) in the directory and the cache.
  // Names must start with a slot digit and be shorter than 34 characters.
  bool saveFile(const char* name, eSaveGame& record, bool clear);
  // Writes the image, then the banner when it is missing: the state left by
  // the last report (kReady when all went through), 3 when the image did
  // not reach the save file, kReady without a save file.
  int commitSave();
  // The slot's 0x8000 bytes into out (a record buffer), its length into length.
  bool loadFile(const char* name, u8* out, int& length);
  // Frees the slot of that name and commits; nothing for an unknown name.
  void removeFile(const char* name);
  int getFileLength(const char* name) const;
  // The first slot whose name starts with prefix, -1 for none; "" gives 0.
  int findSlotIndex(const char* prefix) const;
  // Directory entry i, 0..6.
  void getSlotName(int i, char* out) const;
  int getSlotLength(int i) const;
  void getSlotProfileName(int i, char16_t* out) const;
  u32 getSlotProgress(int i) const;
  bool writeBanner();
  // Reports a NAND result; true for any failure. Resets _status to 2 first.
  bool checkForError(long result);
  // Blacks the screen out and returns to the console's menu.
  [[noreturn]] void spawnBrowser();

  eSaveGame& getSaveGame() { return _saveGame; }
  // Whether the cache holds the whole save file: saving reads it again after
  // a failed read, and commits refuse a file shorter than an image.
  bool holdsImage() const { return _cacheHoldsImage; }
  const u8* image() const { return _cache; }
  const u8* bannerTexture() const { return _bannerTexture; }
  const u8* iconTexture() const { return _iconTexture; }
  // The banner title in the console's language.
  static const char16_t* bannerTitle();

  int _status = kReady;
  int _spaceFigure = 0;
  bool _saveFileExists = false;
  bool _bannerFileExists = false;
  bool _directoryRead = false;
  char _homeDir[NAND_MAX_PATH + 1] = {};
  eSaveSlotInfo _fileStruct[kSlots];
  int _selectedSlot = 0;
  int _limit = kLimitNone;

 private:
  struct File;
  // "%s/%s" of the home directory and name.
  void path(const char* name, char* out) const;
  void allocate();
  void release();
  // The 420 directory bytes from the cache; checks nothing.
  void readDirectory();
  void writeDirectory();
  // Reads the named file into buf, at most kImageSize bytes: the file's
  // whole length, or -1 after a reported failure.
  long readWhole(const char* name, u8* buf);
  // Writes size bytes over the named file from offset 0 (creating it first
  // when create), opened in mode: kReady, or the state the failure gives.
  int writeWhole(const char* name, const u8* data, u32 size, bool create, u8 mode = NAND_ACCESS_RW);
  // Deletes the named file: true once it is gone (or was never there), else
  // the failure reported, "Failed to delete " and the path printed, false.
  bool deleteFile(const char* name);
  // Whether the cache holds the whole save file; a directory left unread by
  // a failed read is read first.
  bool holdImage();
  // The state a reported failure leaves for a commit's caller.
  int failedState() const { return _status == kReady ? kNotCommitted : _status; }
  // Copies a complete, sound side file over the save file and removes it;
  // removes any other, and one whose data the storage reports unreadable or
  // corrupted, leaving that state. False while a side file not copied remains.
  bool recover();
  // Whether an image's directory and non-empty slot records are sound.
  static bool isSoundImage(const u8* image);
  // A picture from the disc as 4 x 4 tiles of opaque RGB5A3 texels; a flat
  // area (and one warning) when the disc lacks it.
  static void uploadSaveImage(const char* picture, u8* out, int w, int h);

  eSaveGame _saveGame;
  u8* _cache = nullptr;
  u8* _bannerTexture = nullptr;
  u8* _iconTexture = nullptr;
  bool _cacheHoldsImage = false;
};

// One 4 x 4 tile of texels from 0xRRGGBBAA pixels (row stride w) into 32
// bytes of big-endian RGB5A3, opaque.
void copy4x4Block(const u32* pixels, int w, u8* out);

extern eMemoryCard theMC;

// Set by emc::resetPendingDefferedOp(); nothing here reads it.
extern bool _WasResetPendingDefferedOp;
namespace emc {
void resetPendingDefferedOp();
}  // namespace emc
