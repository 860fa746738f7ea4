#include "script/runtime/listing/ScriptListing.h"

#include <cstring>
#include <ostream>

#include "foundation/console.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/Property.h"
#include "script/runtime/Script.h"
#include "script/runtime/When.h"

namespace {

eString spaces(int n) { return eString(' ', n); }

// The states whose declarations a state shows: itself, then the states it
// was cloned from.
template <class Visit>
void forInheritedChain(State* s, Visit visit) {
  for (State* at = s; at; at = at->getInherited()) visit(at);
}

}  // namespace

void dumpScript(Script* script, std::ostream& os) {
  ScriptDumper dumper(os, script);
  dumper.dumpState(script, 0);
}

void Script::dump(Actor*, std::ostream& os, int) { dumpScript(this, os); }

eString ScriptDumper::getFullName() const {
  eString name;
  for (int i = 0; i < stack.length(); ++i) name += eString(i ? "::" : "") + stack[i]->name;
  return name;
}

eString ScriptDumper::getFieldDesc(char kind, Property* p) const {
  // A field-bound property holds the field's first cell.
  for (int i = 0; i < script->fields.length(); ++i) {
    const FieldDesc& f = script->fields[i];
    if (f.firstCell() == static_cast<int>(p->value))
      return eString::printf("field %c#%i (%s)", kind, i, *script->strings[f.nameIndex()]);
  }
  return eString::printf("field %c#? (cell %u)", kind, p->value);
}

void ScriptDumper::dumpProp(Property* p, int level) {
  os << spaces(level) << "prop ";
  if (p->isMisc())
    os << "me";
  else
    os << eString::printf("[gadget #%i]", p->getGadgetIdx());
  if (p->fieldOffset != 0) os << " [ao: " << p->fieldOffset << "]";
  os << "." << p->getName(script) << " = ";
  const bool bound = p->isFieldBound();
  switch (p->getPropType()) {
    case PT_BOOL:
      os << (bound ? getFieldDesc('z', p) : eString((p->value & 0xFF) != 0 ? 1 : 0));
      break;
    case PT_FLOAT: {
      float f;
      std::memcpy(&f, &p->value, sizeof f);
      os << (bound ? getFieldDesc('f', p) : eString::printf("%6.2f", static_cast<double>(f)));
      break;
    }
    case PT_INT:
      os << (bound ? getFieldDesc('i', p) : eString(static_cast<int>(p->value)));
      break;
    case PT_STRING:
      // A bound string holds a cell, not a text.
      os << (bound ? getFieldDesc('s', p) : p->getStringValue(script));
      break;
    case PT_GADGET:
      os << "gadget #" << static_cast<int>(p->value);
      break;
    case PT_NODE:
      os << "node #" << static_cast<int>(p->value);
      break;
    default:
      break;
  }
  os << "\n";
}

void ScriptDumper::dumpCode(const char* label, const char* indent, Fnct* f, State* s, int level) {
  if (!f) return;
  os << indent << label << "\n";
  f->dump(script, s, os, level, false);
}

void ScriptDumper::dumpState(State* s, int level) {
  stack.add(s);
  const eString pad = spaces(level), inner = spaces(level + 4);
  os << pad;
  if (s->modifiers & kModDefault) os << "default ";
  if (s->modifiers & kModTerminal) os << "terminal ";
  os << egreen << (s->getType() == &State::_TypeInfo ? "state" : "actor") << ewhite << " " << s->name << enormal;
  os << " level=" << int(s->depth) << ", index=" << s->index;
  if (!s->animTrackName.isEmpty()) os << "( \"" << s->animTrackName << "\" / " << s->getAnimTrackID() << " )";
  os << " // -- " << getFullName();
  if (!s->children.isEmpty()) os << ", " << s->children.length() << " child(ren)";
  os << "\n" << pad << "{";

  bool any = false;
  auto section = [&] {
    os << "\n";
    any = true;
  };

  int gadgets = 0, nodes = 0;
  forInheritedChain(s, [&](State* at) {
    gadgets += at->gadgetDecls.length();
    nodes += at->nodeDecls.length();
  });
  if (gadgets) {
    section();
    os << inner << "/* " << gadgets << " gadget(s) */\n";
    forInheritedChain(s, [&](State* at) {
      if (at != s) os << inner << "// -- inherited from " << at->name << "\n";
      for (int i = 0; i < at->gadgetDecls.length(); ++i) {
        const GadgetDesc& g = at->gadgetDecls[i];
        os << inner << "#" << i + 1 << ": [" << g.type->getName() << "]: " << g.name << "\n";
      }
    });
  }
  if (nodes) {
    section();
    os << inner << "/* " << nodes << " node(s) */\n";
    forInheritedChain(s, [&](State* at) {
      if (at != s) os << inner << "// -- inherited from " << at->name << "\n";
      for (int i = 0; i < at->nodeDecls.length(); ++i) {
        const NodeDesc* d = at->nodeDecls[i];
        os << inner << "#" << i + 1 << ": [" << d->getType()->getName() << "]: " << d->getRefName()
           << " (id = " << d->getNodeIndex() << ")\n";
      }
    });
  }
  if (!s->properties.isEmpty()) {
    section();
    os << inner << "/* " << s->properties.length() << " properties */\n";
    for (Property* p : s->properties) dumpProp(p, level + 4);
  }
  bool blocks = false;
  for (const eRef<Fnct>& f : s->specialFunctions) blocks = blocks || f;
  if (blocks) {
    section();
    static const char* const kLabels[kStdFnCount] = {"enter",      "update",         "leave", "beginSession",
                                                     "endSession", "restartSession", "inline"};
    for (int i = 0; i < kStdFnCount; ++i) dumpCode(kLabels[i], *inner, s->specialFunctions[i], s, level + 8);
  }
  if (!s->functionIndexes.isEmpty()) {
    section();
    os << inner << "fn = ";
    for (int i = 0; i < s->functionIndexes.length(); ++i) os << (i ? ", " : "") << s->functionIndexes[i];
    os << "\n";
    const State* owner = s->getOwner(script);
    for (int slot = 0; slot < s->functionIndexes.length(); ++slot) {
      const u16 index = s->functionIndexes[slot];
      if (index == kNoFnct) {
        os << inner << "<FN_INNER_MARKER>\n";
        continue;
      }
      const Fnct* f = script->functions[index];
      f->dumpHeader(os, level + 4);
      if (!owner || owner->functionIndexes[slot] != index) f->dump(script, s, os, level + 8, false);
    }
  }
  if (!s->shiftTargets.isEmpty()) {
    section();
    os << inner << "shiftTargets = ";
    for (int i = 0; i < s->shiftTargets.length(); ++i)
      os << (i ? ", " : "") << s->shiftTargets[i].tId << "/cp=" << s->shiftTargets[i].pId;
    os << "\n";
  }
  if (!s->whens.isEmpty()) {
    section();
    os << inner << "/* " << s->whens.length() << " whens */\n";
    for (When* w : s->whens) {
      os << inner << w->getType()->getName() << "." << script->strings[w->messageIndex] << "\n";
      dumpCode("when", *inner, w->block, s, level + 4);
    }
  }
  if (!s->children.isEmpty()) {
    section();
    for (State* c : s->children) dumpState(c, level + 4);
  }
  if (any)
    os << pad << "}\n";
  else
    os << "}\n";
  stack.pop();
}
