// The listings' links into the actor: the message and state dumpers.
#include "script/runtime/listing/scriptListingLinks.h"

#include "script/runtime/Actor.h"
#include "script/runtime/listing/PropDumper.h"

void installScriptListingLinks() {
  setActorDumpLink({
      .notifyMessage = MsgDumper_notifyMessage,
      .notifyEnterState = StateDumper_notifyEnterState,
      .notifyLeaveState = StateDumper_notifyLeaveState,
  });
}

