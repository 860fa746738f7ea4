// CodeAction2: a visitor of compiled bytecode. Fnct::traverse decodes a
// function instruction by instruction and calls one operation per
// instruction family with the decoded operands; checkers of scripts (the
// compiler's deadlock check, text checkers of the game) derive from it.
//
// Every operation of the base answers 0 (go on). An answer of 2 stops the
// walk of the function; 1 from `after` skips the deferred block that
// follows, and 1 from `jmp` skips forward by the distance.
//
//   struct Shifts : CodeAction2 {
//     int n = 0;
//     int shift(ShiftInfo2&, unsigned char) override { ++n; return 0; }
//   } count;
//   count.processState(state);
#pragma once
#include "script/runtime/State.h"
#include "foundation/natives/Type.h"

class Fnct;

class CodeAction2 {
 public:
  virtual ~CodeAction2() = default;
  virtual int nop() { return 0; }
  virtual int end() { return 0; }
  virtual int status(int textIndex, unsigned char opcode) { (void)textIndex, (void)opcode; return 0; }
  virtual int send(int textIndex, unsigned char opcode) { (void)textIndex, (void)opcode; return 0; }
  virtual int shift(ShiftInfo2& info, unsigned char opcode) { (void)info, (void)opcode; return 0; }
  virtual int owner() { return 0; }
  virtual int super() { return 0; }
  virtual int after(int length) { (void)length; return 0; }
  virtual int mdl(int index, unsigned char opcode) { (void)index, (void)opcode; return 0; }
  virtual int mcast(int, int, unsigned char) { return 0; }  // no instruction calls it
  virtual int signal(int index) { (void)index; return 0; }
  virtual int jmp(int distance, unsigned char opcode) { (void)distance, (void)opcode; return 0; }
  // Every instruction without operands.
  virtual int stack(unsigned char opcode) { (void)opcode; return 0; }
  virtual int invokeNative(unsigned short index) { (void)index; return 0; }
  virtual int invokeVirtual(unsigned short slot, unsigned short argCells, Type result) {
    (void)slot, (void)argCells, (void)result;
    return 0;
  }
  virtual int invokeMember(unsigned short index) { (void)index; return 0; }
  virtual int pushFloat(float v) { (void)v; return 0; }
  virtual int pushInt(int v) { (void)v; return 0; }
  virtual int pushText(int textIndex) { (void)textIndex; return 0; }
  virtual int load(int slot) { (void)slot; return 0; }
  virtual int store(int slot) { (void)slot; return 0; }
  virtual int getField(unsigned short cell) { (void)cell; return 0; }
  virtual int putField(unsigned short cell) { (void)cell; return 0; }
  virtual int getGadget(unsigned short index) { (void)index; return 0; }
  virtual int getGlobalGadget(unsigned short index) { (void)index; return 0; }
  virtual int getGlobalNode(unsigned short index) { (void)index; return 0; }
  virtual int getNode(unsigned short index) { (void)index; return 0; }
  virtual int getSpecial(unsigned short index) { (void)index; return 0; }
  virtual int typeCast(unsigned short typeIndex) { (void)typeIndex; return 0; }
  virtual int newObject(unsigned short typeIndex) { (void)typeIndex; return 0; }
  // Walks the function (none: nothing).
  virtual int processFnct(Fnct* f, State* s);
  // Walks the state's enter, update, leave and state code, then its
  // handlers in order; the session blocks are not walked.
  virtual int processState(State* s);
};
