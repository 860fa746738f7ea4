// eInstallStaticSwitch2: gives each player of a local two-player game its own
// version of part of the scene. process(first, second) takes two node
// containers and puts an eStaticSwitch right after the first container's
// first node, with group 0 (the first container's nodes, for viewport 0) and
// group 1 (the second's, for viewport 1); each moved node leaves an empty
// group in its old place. With one screen for all, both sets are drawn.
//
//   state split { eNodeContainer day { prefix = "day_"; } eNodeContainer night { prefix = "night_"; }
//                 eInstallStaticSwitch2 sw; enter { sw.process(day, night); } }
//
// A missing argument, a gadget that is no node container or an empty
// container changes nothing. Each call builds a switch anew.
#pragma once
#include "foundation/natives/Gadget.h"

class eInstallStaticSwitch2 : public Gadget {
 public:
  E_CLASS(eInstallStaticSwitch2)
  E_HANDLER()

  ~eInstallStaticSwitch2() override;
  void process(Gadget* first, Gadget* second);
  // The stack form: first two below the top, second just below it.
  Cell* processT(Cell* top);
};

extern u32 eInstallStaticSwitch2_ClassID;
