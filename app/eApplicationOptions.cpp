// The application's options: its own table, then every registered class
// through a "parseOption" message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/scene/eNode.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/eTrash.h"
#include "foundation/console.h"
#include "foundation/eFS.h"
#include "foundation/eMsg.h"
#include "foundation/errors.h"
#include "foundation/platform/gle.h"
#include "sdk/host/options.h"
#include "script/runtime/Actor.h"
#include "script/runtime/listing/eDumpMgr.h"
#include "sound/eSoundDevice.h"

namespace {

constexpr host::Option kApplicationOptions[] = {
    {"-noproxy", false, "load levels without their proxies"},
    {"-ml", false, "check for memory leaks"},
    {"-ml=0x", true, "check for memory leaks, stopping at this address (hex)"},
    {"-k", true, "-kc or -kc=n: the toggle count of key c"},
    {"-glevm=", true, "GL error verbosity level"},
    {"-nosound", false, "no sound"},
    {"-edv", false, "dump visibility controllers"},
    {"-ddv", false, "do not dump visibility controllers"},
    {"-edc", false, "dump transform controllers"},
    {"-eds", false, "dump actor subtrees"},
    {"-dds", false, "do not dump actor subtrees"},
    {"-edx", false, "dump scale, rotation and position"},
    {"-ddx", false, "do not dump scale, rotation and position"},
    {"-edn", false, "dump actor scripts"},
    {"-ddn", false, "do not dump actor scripts"},
    {"-logpkts", false, "log the network packets (test aid)"},
    {"-record", false, "record a network demo"},
    {"-play", false, "play a network demo back"},
    {"-write", false, "write the demo as pictures"},
    {"-evrf", false, "verbose remote files"},
    {"-evlf", false, "verbose local files"},
    {"-evf", false, "verbose remote and local files"},
    {"-fdt=", true, "fixed frame time in seconds"},
    {"-animspeed=", true, "animation speed factor"},
    {"-net", false, "network game, this machine the server"},
    {"-net=", true, "network game, a client of this host[:port] (none: this machine)"},
    {"-dedicated", false, "dedicated server"},
    {"-z", true, "debug shape modes (digits)"},
    {"-Z", true, "debug shape modes (digits), shapes on"},
    {"-dvis", false, "(accepted, no effect)"},
    {"-ad=", true, "actor dump mask"},
    {"-sd=", true, "script dump mask"},
    {"-md=", true, "message dump mask"},
    {"-aspect=", true, "-aspect=w:h the screen's aspect ratio"},
};
constexpr host::OptionTable kApplicationOptionTable{"eApplication", kApplicationOptions};

// Options that match as a whole and set one switch.
struct Switch {
  const char* option;
  bool* flag;
  bool value;
};
const Switch kSwitches[] = {
    {"-nosound", &eSoundDevice::isNoSound, true},
    {"-edv", &eNode::_IsDumpVisCtrlEnabled, true},
    {"-ddv", &eNode::_IsDumpVisCtrlEnabled, false},
    {"-edc", &eTransform::_IsDumpCtrlEnabled, true},
    {"-eds", &Actor::_IsDumpSubtreeEnabled, true},
    {"-dds", &Actor::_IsDumpSubtreeEnabled, false},
    {"-edx", &eTransform::_IsDumpSRPEnabled, true},
    {"-ddx", &eTransform::_IsDumpSRPEnabled, false},
    {"-edn", &Actor::_IsDumpScriptEnabled, true},
    {"-ddn", &Actor::_IsDumpScriptEnabled, false},
    {"-logpkts", &theNetMgr._logPackets, true},
    {"-record", &theNetMgr._recordDemo, true},
    {"-play", &theNetMgr._playDemo, true},
    {"-write", &_writeDemoAsBitmaps, true},
};

// The dump masks of theDumpMgr: the option's text after "=".
struct DumpMask {
  const char* prefix;
  void (eDumpMgr::*set)(const char*);
};
const DumpMask kDumpMasks[] = {
    {"-ad=", &eDumpMgr::setADMask},
    {"-sd=", &eDumpMgr::setSDMask},
    {"-md=", &eDumpMgr::setMDMask},
};

// "-k" c: the toggle count of c becomes 1; "-k" c "=" n: n (low 8 bits).
bool keyToggleOption(const eString& option) {
  const char* o = *option;
  if (option.length() == 3) {
    esetKeyToggleCount(static_cast<unsigned char>(o[2]), 1);
    return true;
  }
  if (option.length() >= 5 && o[3] == '=') {
    char c = 0;
    int n = 0;
    if (std::sscanf(o, "-k%c=%i", &c, &n) != 2) errorf("-k option format must be -kx or -kx=n");
    esetKeyToggleCount(static_cast<unsigned char>(c), static_cast<unsigned char>(n));
    return true;
  }
  return false;
}

// "-z" or "-Z" and digits: each digit switches a debug-shape mode on.
void debugShapeOption(const eString& option) {
  if (option[1] == 'Z') esetKeyToggleCount('Z', 1);
  for (int i = 2; i < option.length(); ++i) {
    const char c = option[i];
    if (c >= '0' && c <= '9') {
      theTrash.enableMode(c - '0');
    } else {
      const char text[2] = {c, 0};
      std::cout << *eString::printf("WARNING: [%s]: invalid trash mode '%s'\n", *option, text) << std::flush;
    }
  }
}

void memoryLeakOption(const eString& option) {
  unsigned long long address = 0;
  if (std::sscanf(*option + 6, "%llX", &address) == 1) {
    enableMemoryLeakCheck();
    void* p = reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
    setMemLeakChkPtr(p);
    std::cout << " mem leak chk ptr set to: " << p << eendl;
  } else {
    std::cout << " cannot parse mem leak chk ptr \"" << *option << "\"." << eendl;
  }
}

}  // namespace

void eApplication::parseOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const eString option(argv[i]);
    if (parseOption(option)) continue;
    eRefMsg msg("parseOption", new eString2(option));
    msg.setSender(this);
    bool claimed = false;
    if (eTypeInfo::_RegisteredTypeInfos)
      for (eTypeInfo* type : *eTypeInfo::_RegisteredTypeInfos) {
        if (!type->getHandler()) continue;
        const int answer = type->getHandler()(nullptr, &msg);
        if (answer == -1) continue;
        claimed = true;
        if (answer == 0) break;
      }
    if (!claimed) std::cout << "WARNING: option \"" << *option << "\" not recognized by any class." << eendl;
  }
}

const host::OptionTable& eApplication::optionTable() { return kApplicationOptionTable; }

bool eApplication::parseOption(const eString& option) {
  if (!kApplicationOptionTable.find(*option)) return false;
  const char* o = *option;
  if (option == "-noproxy") {
    noProxy = true;
    return true;
  }
  if (option == "-ml") {
    enableMemoryLeakCheck();
    return true;
  }
  if (option.startsWith("-k") && keyToggleOption(option)) return true;
  if (option.startsWith("-glevm=")) {
    int level = 0;
    if (std::sscanf(o, "-glevm=%i", &level) != 1) errorf("-glevm option format must be -glevm=n");
    return true;
  }
  if (option.startsWith("-ml=0x")) {
    memoryLeakOption(option);
    return true;
  }
  for (const Switch& s : kSwitches)
    if (option == s.option) {
      *s.flag = s.value;
      return true;
    }
  if (option == "-evrf" || option == "-evf") eFS_enableVerboseRemoteFiles();
  if (option == "-evlf" || option == "-evf") eFS_enableVerboseLocalFiles();
  if (option == "-evrf" || option == "-evlf" || option == "-evf") return true;
  if (option.startsWith("-fdt=")) {
    eApplication_fdt = std::strtof(o + 5, nullptr);
    return true;
  }
  if (option.startsWith("-animspeed=")) {
    if (std::sscanf(o, "-animspeed=%f", &animSpeed) != 1) errorf("-animspeed format must be -animspeed=f");
    return true;
  }
  if (option == "-net") {
    theNetMgr.setHostName("");
    if (theMPGame.numPlayers <= 1) theMPGame.numPlayers = 2;
    return true;
  }
  if (option.startsWith("-net=")) {
    // Always a client; no host: of this machine.
    theNetMgr.setHostName(o[5] ? eString(o + 5) : eString("127.0.0.1"));
    return true;
  }
  if (option == "-dedicated") {
    theNetMgr._firstClient = 0;
    return true;
  }
  if (option.startsWith("-z") || option.startsWith("-Z")) {
    debugShapeOption(option);
    return true;
  }
  if (option == "-dvis") return true;
  for (const DumpMask& d : kDumpMasks)
    if (option.startsWith(d.prefix)) {
      (theDumpMgr.*d.set)(o + std::strlen(d.prefix));
      return true;
    }
  if (option.startsWith("-aspect=")) {
    int w = 0, h = 0;
    if (std::sscanf(o, "-aspect=%i:%i", &w, &h) != 2 || w <= 0 || h <= 0)
      errorf("%s: wrong format, '-aspect=w:h' expected.", o);
    setAspectRatio(static_cast<float>(w) / static_cast<float>(h));
    return true;
  }
  return false;
}
