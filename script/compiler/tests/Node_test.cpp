#include "script/compiler/Node.h"

#include <gtest/gtest.h>

#include <string>

#include "script/compiler/Scope.h"
#include "script/compiler/SymbolTable.h"
#include "script/compiler/tests/frontEndKit.h"

namespace {

using NodeTest = FrontEndTest;

TEST_F(NodeTest, DumpShowsKindsModifiersTypesValuesAndNullChildren) {
  parse("actor A { default final state S(\"walk\") { if (!ok) x = 2.5 else f(null, true, \"a\\nb\", 7) } }");
  ASSERT_TRUE(errors().empty());
  Node* state = _Root->D;
  Symbol* sym = context->keywordTable.get("ok");
  state->D->A->A->symbol = sym;  // printed when set
  EXPECT_EQ(dumpOf(state),
            "state [default] [final] (void) \"S\"\n"
            "{\n"
            "    <null>\n"
            "    literal (str) 'walk'\n"
            "    if (void)\n"
            "    {\n"
            "        un_op (void) '!'\n"
            "        {\n"
            "            var (void), name = 'ok', symbol = 'ok'\n"
            "        } // un_op\n"
            "        assign (void)\n"
            "        {\n"
            "            var (void), name = 'x'\n"
            "            literal (float) '2.50'\n"
            "        } // assign\n"
            "        fn_invoke (void) \"f\"\n"
            "        {\n"
            "            <null>\n"
            "            literal (ref) '<=null=>'\n"
            "            literal (bool) 'true'\n"
            "            literal (str) 'a\\nb'\n"
            "            literal (int) '7'\n"
            "        } // fn_invoke\n"
            "    } // if\n"
            "} // state\n");

  // Only C set: A and B show as <null>; siblings follow at the same indent.
  const yyltype at{0, 1, 0, 1, 1, "f", nullptr};
  Node* n = new Node(at, Node::IF, nullptr, nullptr, new Node(at, Node::YIELD));
  n->next = new Node(at, Node::BIN_OP, static_cast<u8>(Node::OP_USHR), nullptr, nullptr);
  EXPECT_EQ(dumpOf(n),
            "if (void)\n{\n    <null>\n    <null>\n    yield (void)\n} // if\n"
            "bin_op (void) '>>>'\n");
  delete n;
}

TEST_F(NodeTest, ChainHelpers) {
  const yyltype at{0, 1, 0, 1, 1, "f", nullptr};
  auto chain = [&](std::initializer_list<Node::Kind> kinds) {
    Node* head = nullptr;
    for (Node::Kind k : kinds) head = glueChains(head, new Node(at, k));
    return head;
  };
  auto kinds = [](Node* list) {
    std::string s;
    for (; list; list = list->next) s += std::string(s.empty() ? "" : " ") + _KindDescription[list->kind];
    return s;
  };

  Node* x = chain({Node::YIELD});
  EXPECT_EQ(glueChains(nullptr, x), x);
  EXPECT_EQ(glueChains(x, nullptr), x);
  EXPECT_EQ(x->next, nullptr);
  EXPECT_EQ(last(nullptr), nullptr);
  EXPECT_EQ(length(nullptr), 0);

  Node* list = glueChains(chain({Node::STATE, Node::ENTER_FN}), chain({Node::ASSIGN, Node::REGULAR_FN}));
  EXPECT_EQ(kinds(list), "state enter_fn assign regular_fn");
  EXPECT_EQ(length(list), 4);
  EXPECT_EQ(Node::computeListLength(list), 4);
  EXPECT_EQ(last(list)->kind, Node::REGULAR_FN);
  EXPECT_EQ(findNodeInList(list, Node::ASSIGN), list->next->next);
  EXPECT_EQ(findNodeInList(list, Node::IF), nullptr);

  Node* parts[2];
  splitList(parts, list, Node::FNS_END);
  EXPECT_EQ(kinds(parts[0]), "enter_fn regular_fn");
  EXPECT_EQ(kinds(parts[1]), "state assign");
  Node* all[2];
  splitList(all, glueChains(parts[0], parts[1]), Node::KINDS_END);
  EXPECT_EQ(kinds(all[0]), "enter_fn regular_fn state assign");
  EXPECT_EQ(all[1], nullptr);
  delete all[0];  // the whole chain
  delete x;

  // A long chain is deleted without deep recursion.
  Node* head = new Node(at, Node::YIELD);
  Node* tail = head;
  for (int i = 0; i < 200000; ++i) tail = tail->next = new Node(at, Node::YIELD);
  delete head;
}

TEST_F(NodeTest, ConstructorsSetLocationAndType) {
  const yyltype at{0, 7, 3, 7, 9, "scripts/a.def", nullptr};
  Node lit(at, Node::LITERAL, T_FLOAT, 1.5f);
  EXPECT_EQ(lit.line, 7);
  EXPECT_EQ(lit.column, 3);
  EXPECT_STREQ(lit.file, "scripts/a.def");
  EXPECT_EQ(lit.type, Context::getStdType(T_FLOAT));
  EXPECT_EQ(lit.value.f, 1.5f);
  Node null(at, Node::LITERAL, T_REF, 0);
  EXPECT_EQ(null.type, Context::getNullType());
  char name[] = "x";
  Node var(at, Node::VAR, name);
  EXPECT_EQ(var.type, Context::getStdType(T_VOID));
  EXPECT_EQ(var.name, name);
  EXPECT_EQ(var.callee, nullptr);
  EXPECT_EQ(var.dataSource, 0u);
  EXPECT_EQ(var.symbol, nullptr);
}

TEST_F(NodeTest, NotifyReportsAtTheNode) {
  const yyltype at{0, 12, 4, 12, 9, "scripts/a.def", nullptr};
  Node n(at, Node::YIELD);
  Node::_IsNotifySilent = false;
  _EditPlus2 = 1;
  testing::internal::CaptureStdout();
  n.notify("state '%s' cannot be found.", "A::B");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "media/scripts/a.def(12,5):  state 'A::B' cannot be found.\n");
  EXPECT_EQ(errors(), std::vector<std::string>{"media/scripts/a.def(12,5):  state 'A::B' cannot be found."});
  EXPECT_EQ(errorManager().numErrors, 1);
}

TEST(Scope, InstancesByNameAndGrowth) {
  const eTypeInfo* type = eTypeInfo::getTypeInfoByName("Scope");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->getUID(), 0x5090419u);
  EXPECT_EQ(type->getParent(), &eRefCounter::_TypeInfo);

  eRef<Scope> scope = new Scope;
  EXPECT_EQ(scope->findInstanceByName("a"), nullptr);
  const int capacities[] = {1, 3, 3, 7};
  const char* names[] = {"a", "b", "a", "c"};
  for (int i = 0; i < 4; ++i) {
    scope->addInstance(new InstanceInfo{names[i], nullptr, FK_GADGET, i});
    EXPECT_EQ(scope->instances.capacity(), capacities[i]) << i;
  }
  EXPECT_EQ(scope->findInstanceByName("a")->index, 0);  // the first of the name
  EXPECT_EQ(scope->findInstanceByName("c")->index, 3);
  EXPECT_TRUE(scope->findInstanceByName("b")->declaredHere);
}

}  // namespace
