/* The grammar of the actor script language and the syntax tree each
   production builds (Node.h). bison turns it into the parser when the
   program is built.

   The grammar has sixteen shift/reduce choices and no reduce/reduce choice;
   every one is settled by shifting, that is by continuing the construct at
   hand: an "else" belongs to the nearest "if"; an identifier followed by "("
   is a call and followed by another identifier starts a declaration; a name
   after "." followed by "(" is a method call; an expression statement (or
   the value of a return) followed by "+" or "-" goes on; a declaration
   followed by "(" is a function definition and a gadget declaration takes its
   parameter list; "(" followed by a type name is a cast. Statements have no
   terminator. */

%code requires {
#include "script/compiler/Token.h"
// Both are plain data: the parser's stacks may be moved with memcpy.
#define YYSTYPE_IS_TRIVIAL 1
#define YYLTYPE_IS_TRIVIAL 1
}

%code top {
// bison starts yylloc with four of its seven fields.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const char* parserMessage(const char* bisonText);
#define YY_(text) parserMessage(text)
}

%code {
#include "script/runtime/ExtType.h"
#include "script/compiler/Node.h"
#include "script/compiler/Parser.h"
#include "script/compiler/Scanner.h"
#include "script/compiler/SymbolTable.h"
#include "script/compiler/errmgr.h"

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

// A production spans from the start of its first symbol to the end of its
// last. An empty one starts (with its file) at the token scanned last and
// ends where the symbol before it ends.
#define YYLLOC_DEFAULT(Current, Rhs, N)                      \
  do {                                                       \
    const yyltype& from = (N) ? YYRHSLOC(Rhs, 1) : yylloc;   \
    const yyltype& to = YYRHSLOC(Rhs, (N) ? (N) : 0);        \
    (Current).timestamp = 0;                                 \
    (Current).first_line = from.first_line;                  \
    (Current).first_column = from.first_column;              \
    (Current).file = from.file;                              \
    (Current).text = from.text;                              \
    (Current).last_line = to.last_line;                      \
    (Current).last_column = to.last_column;                  \
  } while (0)

namespace {

Node* actorNode(const yyltype& at, u16 mods, Node* name, Node* extends, Node* members) {
  Node* n = new Node(at, Node::ACTOR, name, extends, nullptr, members);
  n->modifiers = mods;
  checkModifiers(at, mods, kActorModifiers, "actor");
  return n;
}

Node* withStdType(Node* n, const Symbol* typeName) {
  n->setStdType(static_cast<Type>(typeName->type));
  return n;
}

Node* functionNode(const yyltype& at, u16 mods, const yyltype& typeAt, Node* classType, Node* name, Node* params,
                   Node* body) {
  Node* n = new Node(at, Node::REGULAR_FN, classType, name, params, body);
  n->modifiers = mods;
  checkModifiers(typeAt, mods, kFnModifiers, "fn");
  return n;
}

// A declaration with an initial value: the declaration, then the assignment
// of the value to the declared name.
Node* initialised(Node* decl, const yyltype& nameAt, const yyltype& valueAt, Node* value) {
  if (!decl) return nullptr;
  Node* var = new Node(nameAt, Node::VAR, decl->B->name);
  return glueChains(decl, new Node(valueAt, Node::ASSIGN, var, value));
}

Node* binary(const yyltype& at, Node::BinOp op, Node* left, Node* right) {
  return new Node(at, Node::BIN_OP, static_cast<u8>(op), left, right);
}

Node* unary(const yyltype& at, Node::UnOp op, Node* operand) {
  return new Node(at, Node::UN_OP, static_cast<u8>(op), operand, nullptr);
}

Node* shiftArg(const yyltype& at, float value) { return new Node(at, Node::LITERAL, T_FLOAT, value); }

s32 negated(s32 v) { return static_cast<s32>(0u - static_cast<u32>(v)); }

// The list with the item (a node or a short chain of them) appended.
Chain append(Chain list, Node* item) {
  if (!item) return list;
  if (list.head)
    list.tail->next = item;
  else
    list.head = item;
  list.tail = last(item);
  return list;
}

}  // namespace
}

%define api.value.type {union YYSTYPE}
%define api.location.type {yyltype}
%define api.token.prefix {TK_}
%locations
%expect 16

/* Token numbers are the language's: keep them. */
%token <sym> IMPORT 258 ACTOR 259 EXTENDS 260 STATE 261 AUTO 262 CLASS 263 GADGET 264 PROP 265
%token <sym> ENTER 266 UPDATE 267 LEAVE 268 BEGINSESSION 269 ENDSESSION 270 RESTARTSESSION 271
%token <sym> VRETURN 272 ARETURN 273
%token ANDAND 274 OROR 275 SHL 276 SHR 277 USHR 278 EQ 279 NE 280 LE 281 GE 282 LT 283 GT 284
%token <sym> IF 285 ELSE 286 TRUE 287 FALSE 288 NULL 289 VOID 290 WHILE 291 FOR 292
%token <sym> DEFAULT 293 TERMINAL 294 PERSISTENT 295 SIMULATED 296 EDITABLE 297 OVERRIDDEN 298
%token <sym> FINAL 299 LATENT 300 SESSION 301 SHIFT 302 SUCC_OF 303 PRED_OF 304 YIELD 305
%token <sym> OWNER 306 NODE 307 MODEL_NODE 308 AFTER 309 SUPER 310 WHEN 311 HANDLE 312
%token <sym> SIGNAL 313 SEND 314 INITIAL 315
%token DEC 316 INC 317
%token <sym> NEW 318 FUNCTION 319
%token <f> FLOAT_LITERAL 320
%token <i> INT_LITERAL 321
%token <text> STRING_LITERAL 322
%token <sym> IDENTIFIER 323 TYPENAME 324

%type <node> ident import_section import_decl class_decl actor_decl extends_opt dotted_name
%type <node> actor_body actor_member class_body state_decl state_base_opt state_path
%type <node> state_ref state_arg_opt state_body member member_statement enter_decl update_decl
%type <node> leave_decl begin_session_decl end_session_decl restart_session_decl function_decl function_def
%type <node> param when_decl handle_decl gadget_decl gadget_param prop_decl const_value
%type <node> ref_decl model_node_decl initial_block initial_entry body statement
%type <node> for_part_opt condition_opt shift_args_opt shift_arg lvalue call arg expr
%type <node> float_literal int_literal string_literal bool_literal null_literal
%type <chain> imports actor_members class_members state_members params gadget_params initial_entries statements args
%type <mods> modifiers
%type <i> modifier

%destructor { delete $$; } <node>
%destructor { delete $$.head; } <chain>

%precedence '='
%left OROR
%left ANDAND
%left '|'
%left '^'
%left '&'
%left EQ NE
%left LT LE GT GE
%left SHL SHR USHR
%left '+' '-'
%left '*' '/' '%'
%precedence UNARY

%%

script: script_body ;

script_body
  : import_section class_decl actor_decl  { _ClassRoot = $2; _Root = glueChains($1, $3); }
  | import_section actor_decl             { _ClassRoot = nullptr; _Root = glueChains($1, $2); }
  | import_section actor_decl error
      {
        yyerrorFlush();
        if (yynerrs == 1) yyerror2(@3, "junk at the end of file.");
        delete $1;
        delete $2;
      }
  ;

ident: IDENTIFIER  { $$ = new Node(@1, Node::IDENTIFIER, $1->name); } ;

import_section: imports  { $$ = $1.head; } ;
imports
  : %empty                { $$ = Chain{}; }
  | imports import_decl   { $$ = append($1, $2); }
  ;
import_decl: IMPORT dotted_name  { $$ = new Node(@2, Node::IMPORT, $2); } ;

class_decl: modifiers CLASS ident extends_opt class_body  { $$ = actorNode(@2, $1, $3, $4, $5); } ;
actor_decl: modifiers ACTOR ident extends_opt actor_body  { $$ = actorNode(@2, $1, $3, $4, $5); } ;

extends_opt
  : %empty                { $$ = nullptr; }
  | EXTENDS dotted_name   { $$ = $2; }
  ;
dotted_name
  : ident
  | dotted_name '.' ident  { $$ = glueChains($1, $3); }
  ;

actor_body: '{' actor_members '}'  { $$ = $2.head; } ;
actor_members
  : %empty                       { $$ = Chain{}; }
  | actor_members actor_member   { $$ = append($1, $2); }
  ;
actor_member: member | initial_block ;
class_body: '{' class_members '}'  { $$ = $2.head; } ;
class_members
  : %empty                           { $$ = Chain{}; }
  | class_members member_statement   { $$ = append($1, $2); }
  ;

state_decl: modifiers STATE ident state_base_opt state_arg_opt state_body
      {
        $$ = new Node(@2, Node::STATE, $3, $4, $5, $6);
        $$->modifiers = $1;
        checkModifiers(@2, $1, kStateModifiers, "state");
      }
  ;
state_base_opt
  : %empty               { $$ = nullptr; }
  | EXTENDS state_path   { $$ = $2; }
  ;
state_path
  : state_ref
  | state_path ':' ':' state_ref  { $$ = glueChains($1, $4); }
  ;
state_ref
  : ident
  | SUCC_OF state_ref  { $$ = $2; $$->value.i += 1; $$->setLocation(@1); }
  | PRED_OF state_ref  { $$ = $2; $$->value.i -= 1; $$->setLocation(@1); }
  ;
state_arg_opt
  : %empty                      { $$ = nullptr; }
  | '(' ')'                     { $$ = new Node(@1, Node::LITERAL, T_STR, putString(copyText("."))); }
  | '(' AUTO ')'                { $$ = new Node(@1, Node::LITERAL, T_STR, putString(copyText("."))); }
  | '(' string_literal ')'      { $$ = $2; }
  ;
state_body: '{' state_members '}'  { $$ = $2.head; } ;
state_members
  : %empty                 { $$ = Chain{}; }
  | state_members member   { $$ = append($1, $2); }
  ;

member
  : member_statement | enter_decl | update_decl | leave_decl | begin_session_decl | end_session_decl
  | restart_session_decl | gadget_decl | when_decl | handle_decl | prop_decl | function_decl | state_decl
  ;
member_statement: statement ;

modifiers
  : %empty   { $$ = 0; }
  | modifiers modifier
      {
        if ($1 & modifierBit($2)) yyerror2(@2, "duplicated modifier <%s> present.", kModifierNames[$2]);
        $$ = $1 | modifierBit($2);
      }
  ;
modifier
  : DEFAULT     { $$ = MOD_DEFAULT; }
  | TERMINAL    { $$ = MOD_TERMINAL; }
  | PERSISTENT  { $$ = MOD_PERSISTENT; }
  | SIMULATED   { $$ = MOD_SIMULATED; }
  | EDITABLE    { $$ = MOD_EDITABLE; }
  | OVERRIDDEN  { $$ = MOD_OVERRIDDEN; }
  | FINAL       { $$ = MOD_FINAL; }
  | LATENT      { $$ = MOD_LATENT; }
  | SESSION     { $$ = MOD_SESSION; }
  ;

enter_decl: ENTER void_return_mark body                    { $$ = new Node(@1, Node::ENTER_FN, nullptr, nullptr, nullptr, $3); } ;
update_decl: UPDATE void_return_mark body                  { $$ = new Node(@1, Node::UPDATE_FN, nullptr, nullptr, nullptr, $3); } ;
leave_decl: LEAVE void_return_mark body                    { $$ = new Node(@1, Node::LEAVE_FN, nullptr, nullptr, nullptr, $3); } ;
begin_session_decl: BEGINSESSION void_return_mark body     { $$ = new Node(@1, Node::BEGIN_FN, nullptr, nullptr, nullptr, $3); } ;
end_session_decl: ENDSESSION void_return_mark body         { $$ = new Node(@1, Node::END_FN, nullptr, nullptr, nullptr, $3); } ;
restart_session_decl: RESTARTSESSION void_return_mark body { $$ = new Node(@1, Node::RESTART_FN, nullptr, nullptr, nullptr, $3); } ;

function_decl
  : FUNCTION function_def  { $$ = $2; }
  | function_def
  ;
function_def
  : modifiers TYPENAME ident '(' params ')' value_return_mark body
      { $$ = withStdType(functionNode(@3, $1, @2, nullptr, $3, $5.head, $8), $2); }
  | modifiers ident ident '(' params ')' value_return_mark body
      { $$ = functionNode(@3, $1, @2, $2, $3, $5.head, $8); }
  | modifiers VOID ident '(' params ')' void_return_mark body
      { $$ = functionNode(@3, $1, @2, nullptr, $3, $5.head, $8); }
  ;

/* "return" scans as 273 inside a function with a result, as 272 elsewhere;
   the switch happens before any token of the body is read. */
value_return_mark: %empty  { scannerSetReturnToken(TK_ARETURN); } ;
void_return_mark: %empty   { scannerSetReturnToken(TK_VRETURN); } ;

params
  : %empty              { $$ = Chain{}; }
  | param               { $$ = append(Chain{}, $1); }
  | params ',' param    { $$ = append($1, $3); }
  ;
param
  : TYPENAME ident   { $$ = withStdType(new Node(@2, Node::PARAM, nullptr, $2), $1); }
  | ident ident      { $$ = new Node(@2, Node::PARAM, $1, $2); }
  | TYPENAME error   { yyerror2(@2, "missing identifier after '%s'.", $1->name); yyerrok; $$ = nullptr; }
  | ident error      { yyerror2(@2, "missing identifier after '%s'.", $1->name); delete $1; yyerrok; $$ = nullptr; }
  ;

when_decl: WHEN void_return_mark ident '.' ident '(' ')' body  { $$ = new Node(@1, Node::WHEN, $3, $5, $8); } ;
handle_decl
  : HANDLE void_return_mark string_literal '.' ident '(' ')' body  { $$ = new Node(@1, Node::HANDLE, $3, $5, $8); }
  | HANDLE error  { yyerror2(@2, "wrong <handle> decl"); yyerrok; $$ = nullptr; }
  ;

gadget_decl
  : GADGET ident ident '(' gadget_params ')'  { $$ = new Node(@1, Node::GADGET, $2, $3, $5.head); }
  | GADGET ident ident                        { $$ = new Node(@1, Node::GADGET, $2, $3); }
  | GADGET ident error  { yyerror2(@2, "nameless gadgets are no longer supported"); delete $2; yyerrok; $$ = nullptr; }
  | GADGET error        { yyerror2(@2, "wrong gadget class"); yyerrok; $$ = nullptr; }
  ;
gadget_params
  : %empty                       { $$ = Chain{}; }
  | gadget_params gadget_param   { $$ = append($1, $2); }
  ;
gadget_param
  : ident '=' const_value             { $$ = new Node(@1, Node::PROP, nullptr, $1, $3); }
  | ident '.' ident '=' const_value   { $$ = new Node(@1, Node::PROP, nullptr, concat(@1, $1, $3), $5); }
  ;

prop_decl
  : PROP ident '.' ident '=' const_value            { $$ = new Node(@1, Node::PROP, $2, $4, $6); }
  | PROP ident '.' ident '.' ident '=' const_value  { $$ = new Node(@1, Node::PROP, $2, concat(@4, $4, $6), $8); }
  | PROP ident '(' gadget_params ')'                { $$ = new Node(@1, Node::PROP_LIST, $2, $4.head); }
  ;

const_value
  : float_literal | int_literal | string_literal | bool_literal
  | '-' float_literal  { $$ = $2; $$->value.f = -$$->value.f; }
  | '-' int_literal    { $$ = $2; $$->value.i = negated($$->value.i); }
  | ident
  ;

ref_decl
  : modifiers NODE ident ident '(' string_literal ')'
      {
        $$ = new Node(@$, Node::NODE, $3, $4, $6);
        $$->modifiers = $1;
        checkModifiers(@2, $1, kRefModifiers, "nodeRef");
      }
  | modifiers ACTOR dotted_name ident '(' string_literal ')'
      {
        $$ = new Node(@$, Node::NODE, nullptr, $4, $6, $3);
        $$->modifiers = $1;
        checkModifiers(@2, $1, kRefModifiers, "actorRef");
      }
  ;
model_node_decl: MODEL_NODE ident '(' string_literal ')'  { $$ = new Node(@1, Node::MODEL_NODE, nullptr, $2, $4); } ;

initial_block: INITIAL '{' initial_entries '}'  { $$ = new Node(@1, Node::INITIAL_BLOCK, $3.head); } ;
initial_entries
  : %empty                           { $$ = Chain{}; }
  | initial_entries initial_entry    { $$ = append($1, $2); }
  ;
initial_entry
  : ident '=' const_value                  { $$ = new Node(@1, Node::INITIAL_ENTRY, nullptr, $1, $3); }
  | state_path '.' ident '=' const_value   { $$ = new Node(@3, Node::INITIAL_ENTRY, $1, $3, $5); }
  ;

body: statement ;
statements
  : %empty                 { $$ = Chain{}; }
  | statements statement   { $$ = append($1, $2); }
  ;

statement
  : ref_decl
  | model_node_decl
  | expr
  | '{' statements '}'   { $$ = new Node(@1, Node::BLOCK, $2.head); }
  | ARETURN expr         { $$ = new Node(@1, Node::RETURN, $2); }
  | VRETURN              { $$ = new Node(@1, Node::RETURN); }
  | IF '(' expr ')' body             { $$ = new Node(@1, Node::IF, $3, $5); }
  | IF '(' expr ')' body ELSE body   { $$ = new Node(@1, Node::IF, $3, $5, $7); }
  | WHILE '(' expr ')' body          { $$ = new Node(@1, Node::WHILE, $3, $5); }
  | FOR '(' for_part_opt ',' condition_opt ',' for_part_opt ')' body
      {
        Node* loop = new Node(@1, Node::WHILE, $5, glueChains($9, $7));
        $$ = $3 ? new Node(@3, Node::BLOCK, glueChains($3, loop)) : loop;
      }
  | modifiers TYPENAME ident           { $$ = withStdType(createFieldOrLocal($1, @2, nullptr, @3, $3), $2); }
  | modifiers TYPENAME ident '=' expr
      { $$ = initialised(withStdType(createFieldOrLocal($1, @2, nullptr, @3, $3), $2), @3, @5, $5); }
  | modifiers ident ident              { $$ = createFieldOrLocal($1, @2, $2, @3, $3); }
  | modifiers ident ident '=' expr     { $$ = initialised(createFieldOrLocal($1, @2, $2, @3, $3), @3, @5, $5); }
  | modifiers TYPENAME error   { yyerror2(@3, "missing identifier after '%s'.", $2->name); yyerrok; $$ = nullptr; }
  | modifiers ident error      { yyerror2(@3, "missing identifier after '%s'.", $2->name); delete $2; yyerrok; $$ = nullptr; }
  | lvalue '=' expr            { $$ = new Node(@2, Node::ASSIGN, $1, $3); }
  | SHIFT state_path shift_args_opt  { $$ = new Node(@1, Node::SHIFT, $2, $3); }
  | YIELD                      { $$ = new Node(@1, Node::YIELD); }
  | OWNER                      { $$ = new Node(@1, Node::OWNER); }
  | SUPER                      { $$ = new Node(@1, Node::SUPER); }
  | AFTER '(' expr ')' statement  { $$ = new Node(@1, Node::AFTER, $3, $5); }
  | SIGNAL ident '(' ')'       { $$ = new Node(@2, Node::SIGNAL, $2); }
  | lvalue INC                 { $$ = new Node(@2, Node::POSTFIX, static_cast<u8>(1), $1, nullptr); }
  | lvalue DEC                 { $$ = new Node(@2, Node::POSTFIX, static_cast<u8>(0), $1, nullptr); }
  ;
for_part_opt
  : %empty   { $$ = nullptr; }
  | statement
  ;
condition_opt
  : %empty   { $$ = nullptr; }
  | expr
  ;
shift_args_opt
  : %empty                                             { $$ = nullptr; }
  | '[' shift_arg ']'                                  { $$ = $2; }
  | '[' shift_arg ',' shift_arg ']'                    { $$ = glueChains($2, $4); }
  | '[' shift_arg ',' shift_arg ',' shift_arg ']'      { $$ = glueChains(glueChains($2, $4), $6); }
  ;
shift_arg
  : FLOAT_LITERAL      { $$ = shiftArg(@1, $1); }
  | INT_LITERAL        { $$ = shiftArg(@1, static_cast<float>($1)); }
  | '-' FLOAT_LITERAL  { $$ = shiftArg(@1, -$2); }
  | '-' INT_LITERAL    { $$ = shiftArg(@1, -static_cast<float>($2)); }
  ;

lvalue
  : modifiers ident    { disallowModifiers(@1, $1); $$ = $2; $$->kind = Node::VAR; }
  | call '.' ident     { $$ = new Node(@2, Node::ACCESS, $1, $3); }
  | lvalue '.' ident   { $$ = new Node(@2, Node::ACCESS, $1, $3); }
  ;
call
  : modifiers ident '(' args ')'  { disallowModifiers(@1, $1); $$ = new Node(@2, Node::FN_INVOKE, $2, nullptr, $4.head); }
  | lvalue '.' ident '(' args ')' { $$ = new Node(@2, Node::FN_INVOKE, $1, $3, $5.head); }
  | call '.' ident '(' args ')'   { $$ = new Node(@2, Node::FN_INVOKE, $1, $3, $5.head); }
  ;
args
  : %empty          { $$ = Chain{}; }
  | arg             { $$ = append(Chain{}, $1); }
  | args ',' arg    { $$ = append($1, $3); }
  ;
arg: expr ;

expr
  : call
  | lvalue
  | float_literal
  | int_literal
  | string_literal   { $$ = $1; $$->value.s = applyEscapes(@1, $$->value.s); }
  | bool_literal
  | null_literal
  | SEND ident '.' ident '(' args ')'  { $2->kind = Node::VAR; $$ = new Node(@1, Node::FN_INVOKE, $2, $4, $6.head); }
  | expr '+' expr      { $$ = binary(@2, Node::OP_ADD, $1, $3); }
  | expr '-' expr      { $$ = binary(@2, Node::OP_SUB, $1, $3); }
  | expr '*' expr      { $$ = binary(@2, Node::OP_MUL, $1, $3); }
  | expr '/' expr      { $$ = binary(@2, Node::OP_DIV, $1, $3); }
  | expr '%' expr      { $$ = binary(@2, Node::OP_MOD, $1, $3); }
  | expr '&' expr      { $$ = binary(@2, Node::OP_AND, $1, $3); }
  | expr '|' expr      { $$ = binary(@2, Node::OP_OR, $1, $3); }
  | expr '^' expr      { $$ = binary(@2, Node::OP_XOR, $1, $3); }
  | expr SHR expr      { $$ = binary(@2, Node::OP_SHR, $1, $3); }
  | expr SHL expr      { $$ = binary(@2, Node::OP_SHL, $1, $3); }
  | expr USHR expr     { $$ = binary(@2, Node::OP_USHR, $1, $3); }
  | expr ANDAND expr   { $$ = binary(@2, Node::OP_LAND, $1, $3); }
  | expr OROR expr     { $$ = binary(@2, Node::OP_LOR, $1, $3); }
  | expr GT expr       { $$ = binary(@2, Node::OP_GT, $1, $3); }
  | expr GE expr       { $$ = binary(@2, Node::OP_GE, $1, $3); }
  | expr LT expr       { $$ = binary(@2, Node::OP_LT, $1, $3); }
  | expr LE expr       { $$ = binary(@2, Node::OP_LE, $1, $3); }
  | expr EQ expr       { $$ = binary(@2, Node::OP_EQ, $1, $3); }
  | expr NE expr       { $$ = binary(@2, Node::OP_NE, $1, $3); }
  | '-' expr %prec UNARY
      {
        const Type t = $2->kind == Node::LITERAL ? $2->type->_type : T_ERROR;
        if (t == T_INT || t == T_FLOAT) {
          // A negative number is one literal.
          $$ = $2;
          if (t == T_INT)
            $$->value.i = negated($$->value.i);
          else
            $$->value.f = -$$->value.f;
          $$->setLocation(@1);
        } else {
          $$ = unary(@1, Node::OP_NEG, $2);
        }
      }
  | '+' expr %prec UNARY   { $$ = $2; $$->setLocation(@1); }
  | '!' expr %prec UNARY   { $$ = unary(@1, Node::OP_NOT, $2); }
  | '~' expr %prec UNARY   { $$ = unary(@1, Node::OP_INV, $2); }
  | '(' expr ')'           { $$ = $2; }
  | '(' TYPENAME ')' expr %prec UNARY  { $$ = withStdType(new Node(@1, Node::CAST, $4), $2); }
  | modifiers TYPENAME '(' args ')'
      {
        checkModifiers(@2, $1, 0, "ctor");
        $$ = withStdType(new Node(@2, Node::CTOR, $4.head), $2);
      }
  | NEW ident      { $$ = new Node(@2, Node::NEW, $2); }
  | NEW TYPENAME
      {
        yyerror2(@2, "<new> can only create reference type: use native or actor type.");
        $$ = new Node(@2, Node::NEW);
      }
  ;

float_literal: FLOAT_LITERAL     { $$ = new Node(@1, Node::LITERAL, T_FLOAT, $1); } ;
int_literal: INT_LITERAL         { $$ = new Node(@1, Node::LITERAL, T_INT, $1); } ;
string_literal: STRING_LITERAL   { $$ = new Node(@1, Node::LITERAL, T_STR, $1); } ;
bool_literal
  : TRUE    { $$ = new Node(@1, Node::LITERAL, T_BOOL, 1); }
  | FALSE   { $$ = new Node(@1, Node::LITERAL, T_BOOL, 0); }
  ;
null_literal: NULL  { $$ = new Node(@1, Node::LITERAL, T_REF, 0); } ;

%%
