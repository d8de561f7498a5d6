#include "values/qor_parser.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <type_traits>
#include <string_view>

#include "values/formula_cache.h"
#include "values/parser_texts.h"

namespace {
CQORParser* g_installedDefaultParser = nullptr;
}  // namespace

CQORParser& DefaultParser()
{
    if (g_installedDefaultParser)
        return *g_installedDefaultParser;
    static CQORParser* const own = new CQORParser;  // never destroyed: values may outlive statics
    return *own;
}

void InstallDefaultParser(CQORParser* parser)
{
    g_installedDefaultParser = parser;
}

// ================================================================================================
// The index: a hash trie shared between a table and its ancestors. A node that only one index
// holds is changed in place; a shared one is copied on the way down, so a child's index costs its
// own variables, not the whole chain's.
// ================================================================================================

// A node of the index: a leaf (the variables of one hash) or a branch of 8. Counted by hand and
// never shared across threads, like the tables themselves.
struct CVariableIndexNode
{
    std::uint32_t refs = 1;
    bool leaf = false;
};

namespace {

using Var = CQORParser::CVariable;
using VarPtr = std::shared_ptr<const Var>;
using NodeP = CVariableIndexNode*;

struct Leaf : CVariableIndexNode
{
    std::uint64_t hash = 0;
    VarPtr var;
    std::vector<VarPtr> more;  // other names with the same hash
};

constexpr unsigned kFanBits = 3;  // narrow branches: a copied branch is small and touches few children
constexpr unsigned kFan = 1u << kFanBits;

struct Branch : CVariableIndexNode
{
    NodeP kids[kFan] = {};
};

std::uint64_t g_indexCounter = 0;

std::uint64_t HashName(std::string_view name) { return std::hash<std::string_view>()(name); }

unsigned Chunk(std::uint64_t hash, unsigned shift) { return shift < 64 ? (hash >> shift) & (kFan - 1) : 0; }

void Retain(NodeP n)
{
    if (n)
        ++n->refs;
}

void Release(NodeP n)
{
    if (!n || --n->refs)
        return;
    if (n->leaf) {
        delete static_cast<Leaf*>(n);
        return;
    }
    auto* b = static_cast<Branch*>(n);
    for (NodeP k : b->kids)
        Release(k);
    delete b;
}

NodeP NewLeaf(std::uint64_t hash, const VarPtr& var)
{
    auto* l = new Leaf;
    l->leaf = true;
    l->hash = hash;
    l->var = var;
    return l;
}

// The node in slot, copied first when another index shares it, so that it can be changed.
template <class T>
T* Own(NodeP& slot)
{
    if (slot->refs == 1)
        return static_cast<T*>(slot);
    T* copy = new T(*static_cast<const T*>(slot));
    copy->refs = 1;
    if constexpr (std::is_same_v<T, Branch>)
        for (NodeP k : copy->kids)
            Retain(k);
    --slot->refs;  // still held by its other owners
    slot = copy;
    return copy;
}

// The entry of name, or null.
const VarPtr* Find(NodeP root, std::uint64_t hash, std::string_view name)
{
    NodeP n = root;
    unsigned shift = 0;
    while (n) {
        if (n->leaf) {
            const auto* l = static_cast<const Leaf*>(n);
            if (l->hash != hash)
                return nullptr;
            if (l->var->ListedShortName() == name)
                return &l->var;
            for (const auto& v : l->more)
                if (v->ListedShortName() == name)
                    return &v;
            return nullptr;
        }
        n = static_cast<const Branch*>(n)->kids[Chunk(hash, shift)];
        shift += kFanBits;
    }
    return nullptr;
}

// Sets the entry of name to var, or removes it when var is null.
void Put(NodeP& slot, std::uint64_t hash, unsigned shift, const std::string& name, const VarPtr& var)
{
    if (!slot) {
        if (var)
            slot = NewLeaf(hash, var);
        return;
    }
    if (slot->leaf) {
        if (static_cast<Leaf*>(slot)->hash == hash) {
            Leaf* l = Own<Leaf>(slot);
            if (l->var->ListedShortName() == name) {
                if (var) {
                    l->var = var;
                } else if (l->more.empty()) {
                    Release(slot);
                    slot = nullptr;
                } else {
                    l->var = l->more.back();
                    l->more.pop_back();
                }
                return;
            }
            for (size_t i = 0; i < l->more.size(); ++i) {
                if (l->more[i]->ListedShortName() == name) {
                    if (var)
                        l->more[i] = var;
                    else
                        l->more.erase(l->more.begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
            }
            if (var)
                l->more.push_back(var);
            return;
        }
        if (!var)
            return;
        // Two hashes meet here: a branch takes over the old leaf, the new entry goes below it.
        auto* b = new Branch;
        b->kids[Chunk(static_cast<Leaf*>(slot)->hash, shift)] = slot;
        slot = b;
    }
    Branch* b = Own<Branch>(slot);
    Put(b->kids[Chunk(hash, shift)], hash, shift + kFanBits, name, var);
}

// Enters var unless an entry of the same name has a key that sorts at least as late.
void PutGreater(NodeP& root, const VarPtr& var)
{
    const std::string& name = var->ListedShortName();
    const std::uint64_t hash = HashName(name);
    const VarPtr* old = Find(root, hash, name);
    if (old && (*old)->Key() >= var->Key())
        return;
    Put(root, hash, 0, name, var);
}

// ---- key texts ---------------------------------------------------------------------------------

// The value as "%16.16le" writes it.
std::string KeyValueText(double v)
{
    std::string s;
    if (std::isnan(v)) {
        s = std::signbit(v) ? "-nan" : "nan";
    } else if (std::isinf(v)) {
        s = v < 0 ? "-inf" : "inf";
    } else {
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 16);
        s.assign(buf, res.ptr);
    }
    if (s.size() < 16)
        s.insert(0, 16 - s.size(), ' ');
    return s;
}

std::string AfterLastBackslash(const std::string& name)
{
    const size_t p = name.rfind('\\');
    return p == std::string::npos ? name : name.substr(p + 1);
}

VarPtr MakeVariable(const std::string& fullName, const std::string& description, const std::string& unit,
                    double value)
{
    auto v = std::make_shared<Var>();
    v->shortName = AfterLastBackslash(fullName);
    v->fullName = fullName;
    v->description = description;
    v->unit = unit;
    v->value = value;
    if (description.find('|') != std::string::npos || unit.find('|') != std::string::npos) {
        // Split the key back from the right at '|': value, unit, description, and the rest as the
        // name. (The value text reads back as exactly this value: 17 significant digits.)
        const std::string& key = v->Key();
        const size_t p3 = key.rfind('|');
        const size_t p2 = key.rfind('|', p3 - 1);
        const size_t p1 = key.rfind('|', p2 - 1);
        auto listed = std::make_unique<Var::Listed>();
        listed->unit = key.substr(p2 + 1, p3 - p2 - 1);
        listed->description = key.substr(p1 + 1, p2 - p1 - 1);
        listed->name = key.substr(0, p1);
        listed->shortName = AfterLastBackslash(listed->name);
        v->m_listed = std::move(listed);
    }
    return v;
}

std::string MenuEntry(const std::string& label, const std::string& name, double value, const std::string& unit)
{
    return label + '\t' + '(' + name + '=' + FormatGeneral(value) + ' ' + unit + ')';
}

bool Contains(const StringArray& list, const std::string& s)
{
    return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

const std::string& CQORParser::CVariable::Key() const
{
    if (m_key.empty())
        m_key = fullName + '|' + description + '|' + unit + '|' + KeyValueText(value);
    return m_key;
}

// ================================================================================================
// Construction and the chain
// ================================================================================================

CQORParser::CQORParser() = default;

CQORParser::CQORParser(const CQORParser& other) : CQORParser() { *this = other; }

CQORParser::~CQORParser()
{
    RemoveAllVariables();
    Release(m_index);
    m_index = nullptr;
    Detach();
    // Children lose their parent rather than keep a dangling one.
    while (m_pFirstChild) {
        CQORParser* child = m_pFirstChild;
        child->Detach();
        child->NeedsRebuild();
    }
}

CQORParser& CQORParser::operator=(const CQORParser& other)
{
    if (this == &other)
        return *this;
    SetParent(other.m_pParent);
    for (const auto& [shortName, var] : other.m_variables)
        SetOwn(var);
    return *this;
}

void CQORParser::SetParent(CQORParser* parent)
{
    if (parent == m_pParent)
        return;
    Detach();
    AttachTo(parent);
    NeedsRebuild();
}

void CQORParser::AttachTo(CQORParser* parent)
{
    m_pParent = parent;
    if (!parent)
        return;
    m_pNextSibling = parent->m_pFirstChild;
    m_pPrevSibling = nullptr;
    if (m_pNextSibling)
        m_pNextSibling->m_pPrevSibling = this;
    parent->m_pFirstChild = this;
}

void CQORParser::Detach()
{
    if (!m_pParent)
        return;
    if (m_pPrevSibling)
        m_pPrevSibling->m_pNextSibling = m_pNextSibling;
    else
        m_pParent->m_pFirstChild = m_pNextSibling;
    if (m_pNextSibling)
        m_pNextSibling->m_pPrevSibling = m_pPrevSibling;
    m_pParent = m_pNextSibling = m_pPrevSibling = nullptr;
}

// ---- keeping the index current ----------------------------------------------------------------
// A table whose index is not fresh has descendants whose indexes all need a rebuild; so marking
// stops at the first table already marked, and a fresh table has fresh ancestors.

void CQORParser::OwnChanged(const std::string& listedShortName)
{
    if (m_indexState == IndexState::Rebuild)
        return;
    if (m_indexState == IndexState::Fresh) {
        m_indexState = IndexState::OwnChanged;
        MarkDescendants();
    }
    // Many changes between two reads: rebuilding is cheaper than replaying them.
    if (m_changedNames.size() > 2 * m_variables.size() + 16) {
        m_indexState = IndexState::Rebuild;
        m_changedNames.clear();
        return;
    }
    m_changedNames.push_back(listedShortName);
}

void CQORParser::NeedsRebuild()
{
    if (m_indexState == IndexState::Fresh)
        MarkDescendants();
    m_indexState = IndexState::Rebuild;
    m_changedNames.clear();
}

void CQORParser::MarkDescendants()
{
    std::vector<CQORParser*> todo;
    for (CQORParser* c = m_pFirstChild; c; c = c->m_pNextSibling)
        todo.push_back(c);
    while (!todo.empty()) {
        CQORParser* t = todo.back();
        todo.pop_back();
        const bool wasFresh = t->m_indexState == IndexState::Fresh;
        t->m_indexState = IndexState::Rebuild;
        t->m_changedNames.clear();
        if (wasFresh)
            for (CQORParser* c = t->m_pFirstChild; c; c = c->m_pNextSibling)
                todo.push_back(c);
    }
}

void CQORParser::RefreshIndex()
{
    if (m_indexState == IndexState::Fresh)
        return;
    std::vector<CQORParser*> stale;
    for (CQORParser* p = this; p && p->m_indexState != IndexState::Fresh; p = p->m_pParent)
        stale.push_back(p);
    for (auto it = stale.rbegin(); it != stale.rend(); ++it)
        (*it)->RefreshOne();
}

void CQORParser::RefreshOne()
{
    const NodeP parentIndex = m_pParent ? m_pParent->m_index : nullptr;
    if (m_indexState == IndexState::Rebuild) {
        Retain(parentIndex);
        Release(m_index);
        m_index = parentIndex;
        for (const auto& [name, var] : m_variables)
            PutGreater(m_index, var);
    } else {
        for (const std::string& name : m_changedNames) {
            const std::uint64_t hash = HashName(name);
            const VarPtr* inParent = Find(parentIndex, hash, name);
            VarPtr winner = inParent ? *inParent : VarPtr();
            const auto consider = [&](const VarPtr& v) {
                if (!winner || v->Key() > winner->Key())
                    winner = v;
            };
            const auto own = m_variables.find(name);
            if (own != m_variables.end() && own->second->ListedShortName() == name)
                consider(own->second);
            const auto moved = m_movedByListedName.find(name);
            if (moved != m_movedByListedName.end())
                for (const auto& v : moved->second)
                    consider(v);
            const VarPtr* mine = Find(m_index, hash, name);
            if ((mine ? mine->get() : nullptr) == winner.get())
                continue;
            Put(m_index, hash, 0, name, winner);
        }
    }
    m_changedNames.clear();
    m_indexState = IndexState::Fresh;
    m_indexId = ++g_indexCounter;
}

const CQORParser::CVariable* CQORParser::FindVisible(const std::string& name) const
{
    const VarPtr* v = Find(m_index, HashName(name), name);
    return v ? v->get() : nullptr;
}

void CQORParser::AddOwn(const VarPtr& var)
{
    if (var->m_listed)
        m_movedByListedName[var->ListedShortName()].push_back(var);
    OwnChanged(var->ListedShortName());
}

void CQORParser::RemoveOwn(const VarPtr& var)
{
    const std::string name = var->ListedShortName();
    if (var->m_listed) {
        auto it = m_movedByListedName.find(name);
        if (it != m_movedByListedName.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), var), list.end());
            if (list.empty())
                m_movedByListedName.erase(it);
        }
    }
    OwnChanged(name);
}

// Puts var into the table under its short name, replacing the record there.
void CQORParser::SetOwn(const VarPtr& var)
{
    auto [it, added] = m_variables.try_emplace(var->shortName, var);
    if (!added) {
        RemoveOwn(it->second);
        it->second = var;
    }
    AddOwn(var);
}

// ================================================================================================
// Variables
// ================================================================================================

void CQORParser::RemoveAllVariables()
{
    m_variables.clear();
    m_movedByListedName.clear();
    NeedsRebuild();
}

void CQORParser::SetVariable(const std::string& fullName, const std::string& description, const std::string& unit,
                             double value)
{
    VarPtr var = MakeVariable(fullName, description, unit, value);
    auto it = m_variables.find(var->shortName);
    if (it != m_variables.end() && std::fabs(it->second->value - value) > 1e-8)
        m_warnings.push_back({1, var->shortName + parser_texts::kOverwritten + FormatDouble(value, 2)});
    SetOwn(var);
}

void CQORParser::CollectVariables(std::vector<const CVariable*>* out) const
{
    std::vector<const CQORParser*> chain;
    for (const CQORParser* p = this; p; p = p->m_pParent)
        chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& [name, var] : (*it)->m_variables)
            out->push_back(var.get());
}

void CQORParser::SortedVariables(std::vector<const CVariable*>* out) const
{
    CollectVariables(out);
    std::sort(out->begin(), out->end(), [](const CVariable* a, const CVariable* b) { return a->Key() < b->Key(); });
}

int CQORParser::GetVariables(StringArray* names, StringArray* descriptions, StringArray* units,
                             std::vector<double>* values) const
{
    std::vector<const CVariable*> vars;
    SortedVariables(&vars);
    for (const CVariable* v : vars) {
        names->push_back(v->ListedName());
        descriptions->push_back(v->ListedDescription());
        units->push_back(v->ListedUnit());
        values->push_back(v->value);
    }
    return static_cast<int>(vars.size());
}

// ================================================================================================
// Evaluation
// ================================================================================================

int CQORParser::Evaluate(const std::string& text, double* result)
{
    CFormulaCache cache;
    return EvaluateCached(text, &cache, result);
}

int CQORParser::EvaluateCached(const std::string& text, CFormulaCache* cache, double* result)
{
    RefreshIndex();
    if (!cache->compiled) {
        formula::Compile(PrepareFormulaText(text), &cache->program);
        cache->compiled = true;
    }
    if (cache->parser != this || cache->indexId != m_indexId)
        Bind(cache);
    if (cache->haveOutcome && cache->angleGeneration == formula::AngleUnitGeneration()) {
        m_warnings = cache->messages;
        if (cache->ok)
            *result = cache->result;
        return cache->ok ? 1 : 0;
    }
    double value = 0;
    const int ok = RunBound(cache, &value);
    if (ok)
        *result = value;
    if (!cache->program.usesRandom) {
        cache->haveOutcome = true;
        cache->angleGeneration = formula::AngleUnitGeneration();
        cache->ok = ok != 0;
        cache->result = value;
        cache->messages = m_warnings;
    }
    return ok;
}

void CQORParser::Bind(CFormulaCache* cache)
{
    const auto& names = cache->program.slotNames;
    if (cache->slots.size() != names.size()) {
        cache->slots.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            cache->slots[i].hash = HashName(names[i]);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        auto& slot = cache->slots[i];
        const VarPtr* v = Find(m_index, slot.hash, names[i]);
        slot.value = 0;
        slot.defined = v != nullptr;
        if (v)
            slot.value = (*v)->value;
        else
            slot.defined = formula::BuiltinConstant(names[i], &slot.value);
    }
    cache->parser = this;
    cache->indexId = m_indexId;
    cache->haveOutcome = false;
}

int CQORParser::RunBound(CFormulaCache* cache, double* result)
{
    m_warnings.clear();
    const size_t n = cache->slots.size();
    double slotBuf[16];
    std::uint8_t definedBuf[16];
    std::vector<double> slotVec;
    std::vector<std::uint8_t> definedVec;
    double* slots = slotBuf;
    std::uint8_t* defined = definedBuf;
    if (n > 16) {
        slotVec.resize(n);
        definedVec.resize(n);
        slots = slotVec.data();
        defined = definedVec.data();
    }
    for (size_t i = 0; i < n; ++i) {
        slots[i] = cache->slots[i].value;
        defined[i] = cache->slots[i].defined;
    }
    double value = 0;
    std::string failText;
    if (formula::Run(cache->program, slots, defined, &m_warnings, &value, &failText)) {
        *result = value;
        return 1;
    }
    if (m_warnings.empty())
        m_warnings.push_back({4, failText});
    return 0;
}

// ================================================================================================
// Menus
// ================================================================================================

void CQORParser::BuildVariableMenu(StringArray* entries, StringArray* names) const
{
    std::vector<const CVariable*> vars;
    SortedVariables(&vars);
    for (const CVariable* v : vars) {
        const size_t p = v->ListedName().rfind('\\');
        const std::string shortName = p == std::string::npos ? v->ListedName() : v->ListedName().substr(p + 1);
        const std::string label = p == std::string::npos
                                      ? v->ListedDescription()
                                      : v->ListedName().substr(0, p) + '\\' + v->ListedDescription();
        if (Contains(*names, shortName))
            continue;
        names->push_back(shortName);
        entries->push_back(MenuEntry(label, shortName, v->value, v->ListedUnit()));
    }
}

void CQORParser::BuildGroupMenu(StringArray* entries, StringArray* names) const
{
    std::vector<const CVariable*> vars;
    SortedVariables(&vars);
    for (const CVariable* v : vars) {
        const size_t p = v->ListedName().rfind('\\');
        if (p == std::string::npos) {
            if (Contains(*names, v->ListedName()))
                continue;
            names->push_back(v->ListedName());
            entries->push_back(MenuEntry(v->ListedDescription(), v->ListedName(), v->value, v->ListedUnit()));
        } else {
            const std::string prefix = v->ListedName().substr(0, p);
            const std::string name = prefix + '\\';
            if (Contains(*names, name))
                continue;
            names->push_back(name);
            entries->push_back(prefix);
        }
    }
}

void CQORParser::BuildGroupEntries(const std::string& prefix, StringArray* entries, StringArray* names) const
{
    std::vector<const CVariable*> vars;
    SortedVariables(&vars);
    for (const CVariable* v : vars) {
        const size_t p = v->ListedName().rfind('\\');
        if (p == std::string::npos || v->ListedName().compare(0, p + 1, prefix) != 0 || p + 1 != prefix.size())
            continue;
        const std::string shortName = v->ListedName().substr(p + 1);
        if (Contains(*names, shortName))
            continue;
        names->push_back(shortName);
        entries->push_back(MenuEntry(v->ListedDescription(), shortName, v->value, v->ListedUnit()));
    }
}

// ================================================================================================
// Front end and helpers
// ================================================================================================

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void ReplaceAll(std::string* s, std::string_view from, std::string_view to)
{
    size_t pos = s->find(from);
    if (pos == std::string::npos)
        return;
    std::string out;
    size_t last = 0;
    for (; pos != std::string::npos; pos = s->find(from, last)) {
        out.append(*s, last, pos - last);
        out.append(to);
        last = pos + from.size();
    }
    out.append(*s, last, std::string::npos);
    *s = std::move(out);
}

// A sign between the 'e' of a number literal and a digit belongs to the exponent (1e-5).
template <class At>
bool IsExponentSign(At at, size_t n, size_t i)
{
    if (i < 2 || i + 1 >= n || (at(i - 1) != 'e' && at(i - 1) != 'E') || !IsDigit(at(i + 1)))
        return false;
    size_t j = i - 1;
    bool digit = false;
    while (j > 0 && (IsDigit(at(j - 1)) || at(j - 1) == '.')) {
        digit = digit || IsDigit(at(j - 1));
        --j;
    }
    if (!digit)
        return false;
    // The digits must not be the end of a name such as x1e.
    const char before = j > 0 ? at(j - 1) : ' ';
    return !((before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z') || before == '_');
}

}  // namespace

std::string PrepareFormulaText(const std::string& text)
{
    // 1-10: the dotted operators, each replaced all through before the next.
    std::string dotted;
    const std::string* source = &text;
    if (text.find('.') != std::string::npos) {
        static const std::pair<const char*, const char*> kDotted[] = {
            {".LT.", "<"},      {".lt.", "<"},      {".LE.", "<="},      {".le.", "<="},
            {".EQ.", "=="},     {".eq.", "=="},     {".NE.", "!="},      {".ne.", "!="},
            {".GT.", ">"},      {".gt.", ">"},      {".GE.", ">="},      {".ge.", ">="},
            {".AND.", "&&"},    {".and.", "&&"},    {".OR.", "||"},      {".or.", "||"},
            {".FALSE.", "0"},   {".false.", "0"},   {".TRUE.", "1"},     {".true.", "1"},
        };
        dotted = text;
        for (const auto& [from, to] : kDotted)
            ReplaceAll(&dotted, from, to);
        source = &dotted;
    }
    // 11-14 in one pass: ',' is read as '.', signs get blanks on both sides (but not the sign of an
    // exponent), and a point that does not follow a digit gets a leading 0.
    const std::string& s = *source;
    const size_t n = s.size();
    const auto at = [&s](size_t i) { return s[i] == ',' ? '.' : s[i]; };
    std::string out;
    out.reserve(n + n / 2 + 8);
    for (size_t i = 0; i < n; ++i) {
        const char c = at(i);
        if ((c == '-' || c == '+') && !IsExponentSign(at, n, i)) {
            out += ' ';
            out += c;
            out += ' ';
            continue;
        }
        if (c == '.' && (i == 0 || !IsDigit(at(i - 1))))
            out += '0';
        out += c;
    }
    return out;
}

void SortStrings(StringArray* array, int flag)
{
    if (flag == 1)
        std::sort(array->begin(), array->end());
    else
        std::sort(array->begin(), array->end(), std::greater<>());
}

void SortDoubles(std::vector<double>* array, int flag)
{
    // NaN has no place in the order: it goes last either way, so that the sort stays well defined.
    if (flag == 1)
        std::sort(array->begin(), array->end(),
                  [](double a, double b) { return a > b || (!std::isnan(a) && std::isnan(b)); });
    else
        std::sort(array->begin(), array->end(),
                  [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
}

void SortInts(std::vector<int>* array, int flag)
{
    if (flag == 1)
        std::sort(array->begin(), array->end(), std::greater<>());
    else
        std::sort(array->begin(), array->end());
}

std::string FormatGeneral(double value)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return std::string(buf, res.ptr);
}
