// eBackSender: a gadget that remembers who sent its actor the last message,
// so that script code can answer it. It listens to every message the actor
// receives (ahead of the script's handlers) and lets each one go on.
//
//   when "askPrice" { backSender.lock(); ...; backSender.reply("price"); }
//
// While locked, later messages leave the remembered sender alone; reply and
// unlock release it. A reply is sent from the actor, so the receiver sees
// the actor as its sender.
#pragma once
#include "foundation/natives/Gadget.h"

class eBackSender : public Gadget {
 public:
  E_CLASS(eBackSender)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void restart() override;
  bool isReplicable() const override { return false; }

  eObject* getMsgSender() { return lastSender; }
  void lock() { locked = true; }
  void unlock() { locked = false; }
  // Sends the message `name` to the last sender; true when its handler took
  // it. Without a sender: a warning and false. Unlocks either way.
  bool reply(const eString& msgName);
  // The z of the last sender's world position; 0 when it is no transform.
  float getLastSenderZ();
  static int listenerHandler(eObject* self, eMsg* msg);

  eObject* lastSender = nullptr;  // not owned
  bool locked = false;
};

extern u32 eBackSender_ClassID;
