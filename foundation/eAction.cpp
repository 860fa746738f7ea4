#include "foundation/eAction.h"

#include "foundation/eArchive.h"
#include "foundation/eCloner.h"
#include "foundation/eEventSys.h"
#include "foundation/eMsg.h"

E_REGISTER(eActionTable, eRefCounter, 0xFC00);

namespace {
constinit eActionLink installedActionLink{};
}  // namespace

const eActionLink& actionLink() { return installedActionLink; }
void setActionLink(const eActionLink& link) { installedActionLink = link; }

void eAction::setTargetName(const eString& name) {
  target = nullptr;
  targetName = name;
  updateTargetType();
}

void eAction::updateTargetType() {
  targetType = targetName == "$observer" ? kObserver : targetName == "$hero" ? kHero : kExplicit;
}

void eAction::immediateExec(eObject* sender, eObject* receiver) {
  const eActionLink& link = installedActionLink;
  if (targetType != kHero && receiver && link.isDeactivatedActor(receiver)) return;
  eObject* to = targetType == kExplicit ? target.get() : link.resolveSymbolicTarget(receiver, TargetType(targetType));
  if (!to || !sender) return;
  eRef<eMsg> msg(parameter ? new eRefMsg(message, parameter) : new eMsg(message));
  sender->send(to, msg);
}

eArchive& operator<<(eArchive& ar, eAction& a) {
  ar << a.target;
  if (a.target) {
    if (ar.isLoading()) a.targetName = eString();
  } else if (ar.getVersion() > 103) {
    ar << a.targetName;
  } else if (ar.isLoading()) {
    a.targetName = "$observer";
  }
  if (ar.isLoading()) a.updateTargetType();
  ar << a.message << a.parameter << a.delay << a.once << a.enabled;
  // An action that counted what it is read in (its zone, or a group holding
  // it) would hold it for ever, and with it whatever names it uncounted (a
  // message's sender).
  if (ar.isLoading()) {
    ar.notBeingRead(a.target, "counts");
    ar.notBeingRead(a.parameter, "counts");
  }
  return ar;
}

// ---- Tables ----

void eActionTable::exec(eObject* sender, eObject* receiver) {
  eEventSys* events = eEventSys::current();
  if (!events) return;
  for (int i = 0; i < actions.length(); ++i) {
    if (!actions[i].enabled) continue;
    events->schedule(&actions[i], sender, receiver, actions[i].delay);
    if (actions[i].once) actions[i].enabled = false;
  }
}

void eActionTable::restart() {
  for (eAction& a : actions) a.enabled = true;
}

void eActionTable::cloneFrom(eActionTable& source, eCloner& cloner) {
  actions.empty();
  actions.resize(source.actions.length());
  for (eAction& a : source.actions) {
    eAction copy = a;
    copy.target = cloner.clone(a.target);
    copy.parameter = cloner.clone(a.parameter);
    actions.add(copy);
  }
}

void eActionTable::serialize(eArchive& ar) {
  transferCount(ar, actions, 18);
  for (eAction& a : actions) ar << a;
}
