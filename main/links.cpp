#include "main/links.h"

#include <cstdio>

#include "ai/aiRegistration.h"
#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/startup.h"
#include "engine/anim/eModelMaterials.h"
#include "engine/engineRegistration.h"
#include "engine/render/eObserver.h"
#include "engine/render/eWSGroup.h"
#include "engine/scene/collision/eIsectAction.h"
#include "engine/scene/collision/eZone.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eNode.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eAction.h"
#include "foundation/eFSRaw.h"
#include "foundation/eIniTokenizer.h"
#include "foundation/natives/Gadget.h"
#include "foundation/platform/platformLink.h"
#include "fx/fxLinks.h"
#include "fx/look/eSkyManager.h"
#include "game/collision/zEzadoVE.h"
#include "game/combat/eZubKiller.h"
#include "game/eGameApplication.h"
#include "game/hero/eParentLink.h"
#include "game/motion/eMathHelpers.h"
#include "game/powerups/ePowerUp.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/motion/eMoveTo.h"
#include "script/compiler/ActorLoad.h"
#include "script/runtime/Actor.h"
#include "script/runtime/CompilerLink.h"
#include "script/runtime/GameLink.h"
#include "script/sound/eSnd.h"
#include "sound/getPlayerAndObserver.h"
#include "ui/uiLinks.h"

void installLinks() {
  installPlatformLinks();
  installRenderLinks();
  installSceneCollisionLinks();
  installSoundLinks();
  installScriptRuntimeLinks();
  installScriptGadgetLinks();
  installScriptListingLinks();
  installScriptCompilerLinks();
  installScriptModelLinks();
  installAppLinks();
  installNetLinks();
  installGameHeroLinks();
  installGameLinks();
  installFxLinks();
  installUiLinks();
  installShellLinks();
  installAiLinks();
  installGamePowerupsLinks();
  // The game application's view of the packages above it, once they are in.
  setGameAppLink({.groupManagerPreUpdate = aiPreUpdate});
  installMinigamesLinks();
}

namespace {

// A slot is at its default when it equals the slot of a freshly made table.
template <class Link, class Slot>
bool atDefault(const Link& link, Slot Link::*slot) {
  return link.*slot == Link{}.*slot;
}

struct Required {
  const char* name;
  bool (*missing)();
};

#define E_REQUIRED(table, Type, slot) \
  Required { #Type "." #slot, [] { return atDefault<Type>(table, &Type::slot); } }

// Every slot whose owner is in the program. Slots still waiting for their
// owner (seams: fonts, menus, movies, the later game subsystems) are left out.
const Required kRequired[] = {
    E_REQUIRED(eFSRaw::musicHooks(), eFSRaw::MusicHooks, mute),
    E_REQUIRED(eFSRaw::musicHooks(), eFSRaw::MusicHooks, turnOn),
    E_REQUIRED(eFSRaw::restartHooks(), eFSRaw::RestartHooks, checkRestartDemand),
    E_REQUIRED(eFSRaw::boxHooks(), eFSRaw::BoxHooks, errorBox),
    E_REQUIRED(iniTokenizerLink(), eIniTokenizerLink, open),
    E_REQUIRED(platformGameLink(), ePlatformGameLink, playerCount),
    E_REQUIRED(platformRenderLink(), ePlatformRenderLink, restoreDrawing),
    E_REQUIRED(platformRenderLink(), ePlatformRenderLink, restoreStages),
    E_REQUIRED(platformRenderLink(), ePlatformRenderLink, printRenderStats),
    E_REQUIRED(platformMovieLink(), ePlatformMovieLink, pauseMovie),
    E_REQUIRED(platformMovieLink(), ePlatformMovieLink, resumeMovie),
    E_REQUIRED(proxyScriptLink(), eProxyScriptLink, loadActor),
    E_REQUIRED(proxySoundLink(), eProxySoundLink, emitterType),
    E_REQUIRED(proxySoundLink(), eProxySoundLink, uploadSamples),
    E_REQUIRED(collisionGadgetLink(), eCollisionGadgetLink, sphere),
    E_REQUIRED(collisionGadgetLink(), eCollisionGadgetLink, cylinder),
    E_REQUIRED(collisionGadgetLink(), eCollisionGadgetLink, mesh),
    E_REQUIRED(enginePackageLink(), eEnginePackageLink, registerGlobalGadgets),
    E_REQUIRED(soundListenerLink(), eSoundListenerLink, observer),
    E_REQUIRED(soundListenerLink(), eSoundListenerLink, hero),
    E_REQUIRED(soundListenerLink(), eSoundListenerLink, onePlayer),
    E_REQUIRED(soundListenerLink(), eSoundListenerLink, localAvatar),
    E_REQUIRED(soundListenerLink(), eSoundListenerLink, viewportHero),
    E_REQUIRED(gadgetActorLink(), GadgetActorLink, findDeclared),
    E_REQUIRED(gadgetActorLink(), GadgetActorLink, stateName),
    E_REQUIRED(gadgetActorLink(), GadgetActorLink, actorName),
    E_REQUIRED(gadgetActorLink(), GadgetActorLink, scriptName),
    E_REQUIRED(scriptCompilerLink(), ScriptCompilerLink, loadActor),
    E_REQUIRED(scriptCompilerLink(), ScriptCompilerLink, loadScript),
    E_REQUIRED(scriptCompilerLink(), ScriptCompilerLink, poolNodeType),
    E_REQUIRED(scriptCompilerLink(), ScriptCompilerLink, resolveTypes),
    E_REQUIRED(scriptCompilerLink(), ScriptCompilerLink, dropCachedScripts),
    E_REQUIRED(actorNetLink(), ActorNetLink, isMPClient),
    E_REQUIRED(actorNetLink(), ActorNetLink, localPlayerActor),
    E_REQUIRED(actorDumpLink(), ActorDumpLink, notifyMessage),
    E_REQUIRED(actorDumpLink(), ActorDumpLink, notifyEnterState),
    E_REQUIRED(actorDumpLink(), ActorDumpLink, notifyLeaveState),
    E_REQUIRED(scriptGameLink(), ScriptGameLink, getHero),
    E_REQUIRED(scriptGameLink(), ScriptGameLink, getCommitableFloat),
    E_REQUIRED(scriptGameLink(), ScriptGameLink, setCommitableFloat),
    E_REQUIRED(scriptModelLink(), ScriptModelLink, findModelSet),
    E_REQUIRED(scriptModelLink(), ScriptModelLink, setModel),
    E_REQUIRED(scriptModelLink(), ScriptModelLink, updateSoundEmiter),
    E_REQUIRED(scriptModelLink(), ScriptModelLink, registerActorToOptimize),
    E_REQUIRED(actorLoadLink(), ActorLoadLink, models),
    E_REQUIRED(sndGameLink(), eSndGameLink, getPersistentFloat),
    E_REQUIRED(sndNetLink(), eSndNetLink, localPlayerActor),
    E_REQUIRED(startupLink(), eStartupLink, create),
    E_REQUIRED(defaultFontLink(), eDefaultFontLink, create),
    E_REQUIRED(defaultFontLink(), eDefaultFontLink, select),
    E_REQUIRED(defaultFontLink(), eDefaultFontLink, width),
    E_REQUIRED(defaultFontLink(), eDefaultFontLink, draw),
    E_REQUIRED(levelContentLink(), eLevelContentLink, uploadProxies),
    E_REQUIRED(mathHooks(), MathHooks, isOnScreen),
    E_REQUIRED(wsGroupLink(), eWSGroupLink, shadowManagerType),
    E_REQUIRED(meshInstanceLink(), eMeshInstanceLink, manager),
    E_REQUIRED(meshInstanceLink(), eMeshInstanceLink, preFrame),
    E_REQUIRED(meshInstanceLink(), eMeshInstanceLink, postFrame),
    E_REQUIRED(modelMaterialsLink(), eModelMaterialsLink, processMaterials),
    E_REQUIRED(nodeLink(), eNodeLink, environmentType),
    E_REQUIRED(traverseLink(), eTraverseLink, zoneType),
    E_REQUIRED(zoneLink(), eZoneLink, actorType),
    E_REQUIRED(heroSweepLink(), eHeroSweepLink, settings),
    E_REQUIRED(actionLink(), eActionLink, isDeactivatedActor),
    E_REQUIRED(actionLink(), eActionLink, resolveSymbolicTarget),
    E_REQUIRED(observerLink(), eObserverLink, aspectFactor),
    E_REQUIRED(observerLink(), eObserverLink, applicationObserver),
    E_REQUIRED(meshInstanceLink(), eMeshInstanceLink, compileMgr),
    E_REQUIRED(meshInstanceLink(), eMeshInstanceLink, purge),
    E_REQUIRED(skyLink(), eSkyLink, reloadTextures),
    E_REQUIRED(parentLinkHooks(), ParentLinkHooks, findNaviPoint),
    E_REQUIRED(powerUpHudLink(), ePowerUpHudLink, getCount),
    E_REQUIRED(powerUpHudLink(), ePowerUpHudLink, setCount),
    E_REQUIRED(powerUpHudLink(), ePowerUpHudLink, modifyCount),
    E_REQUIRED(powerUpHudLink(), ePowerUpHudLink, powerupEaten),
    E_REQUIRED(powerUpGameLink(), ePowerUpGameLink, acceptPushable),
    E_REQUIRED(powerUpGameLink(), ePowerUpGameLink, requestRestart),
    E_REQUIRED(powerUpGameLink(), ePowerUpGameLink, activeCheckpoint),
    E_REQUIRED(moveToHooks(), MoveToHooks, powerUpCollector),
    E_REQUIRED(gameAppLink(), eGameAppLink, groupManagerPreUpdate),
    E_REQUIRED(zubKillerGroupLink(), eZubKillerGroupLink, assignedHero),
    E_REQUIRED(zubKillerHeroLink(), eZubKillerHeroLink, isSteeringEnabled),
    E_REQUIRED(zubKillerHeroLink(), eZubKillerHeroLink, linkedParent),
};

#undef E_REQUIRED

}  // namespace

std::vector<std::string> missingLinks() {
  std::vector<std::string> missing;
  for (const Required& r : kRequired)
    if (r.missing()) missing.push_back(r.name);
  return missing;
}

bool checkLinks() {
  const std::vector<std::string> missing = missingLinks();
  for (const std::string& name : missing) std::fprintf(stderr, "link not installed: %s\n", name.c_str());
  return missing.empty();
}
