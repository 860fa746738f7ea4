// ePostDrawCallback: a step drawn after the scene (full-screen effects,
// texture views, camera debug drawing, the text writer). The application
// runs its list after every draw; a viewport of the multiplayer game may carry
// one more, run after that viewport's scene.
//
//   struct Flash : ePostDrawCallback {
//     void postDraw(eDrawContext* dc) override { ... }
//   } flash;
//   eApplication::_Current->addPostDrawCallback(&flash);     // while active
//   eApplication::_Current->removePostDrawCallback(&flash);  // when it ends
#pragma once

class eDrawContext;

class ePostDrawCallback {
 public:
  virtual void postDraw(eDrawContext*) {}

 protected:
  ~ePostDrawCallback() = default;
};
