// The degradation database "objects/geoproxy_degradation.TXT": read as a
// level load reads it, then asked for the fade distance of a few objects.
#include "engine/scene/content/eProxy.h"
#include "fuzz/harness.h"

namespace {

void one(fuzz::Input in) {
  fuzz::disc().write(eProxy::kDegradationFile, in);
  eProxy::loadDegradationDb();
  for (const char* target : {"rock.ar", "TREE12.AR", "", "a*b?.ar"}) {
    eRef<eProxy> p = new eProxy;
    p->setTargetName(target);
    p->attachChild1(new eNode);
    p->setupDegradation();
    FUZZ_CHECK(p->getDegradationDistance() == 0.0f || p->hasFlags(eNode::kDrawPass2));
  }
  eProxy::freeDegradationDb();
}

void seeds(fuzz::Seeds& out) {
  out.seed("lines", "1200 rock*\n800  bush*\n2000 TREE?.AR\n");
  out.seed("verbose", "-verbose\n// the trees\n1e3 tree*\n-5 *\n");
  out.seed("spaces", "  100\ta.ar  trailing words\r\n\n$\n300 b.ar\n");
}

}  // namespace

FUZZ_TARGET("degradation_db", seeds, one)
