#include "import/xml/RVXmlTree.h"

#include <expat.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_set>
#include <vector>

CRVXmlAttribute::CRVXmlAttribute(CRVXmlTree* tree, CRVXmlElement* element, const std::string* name, std::string value)
    : CRVXmlBase(tree, name), m_value(std::move(value)), m_element(element) {
  tree->AddNode(this);
  m_prev = element->m_lastAttribute;
  if (m_prev) {
    m_prev->m_next = this;
  } else {
    element->m_firstAttribute = this;
  }
  element->m_lastAttribute = this;
}

CRVXmlElement::CRVXmlElement(CRVXmlTree* tree, CRVXmlElement* parent, const std::string* name)
    : CRVXmlBase(tree, name), m_parent(parent) {
  tree->AddNode(this);
  if (!parent) return;
  m_prev = parent->m_lastChild;
  if (m_prev) {
    m_prev->m_next = this;
  } else {
    parent->m_firstChild = this;
  }
  parent->m_lastChild = this;
  ++parent->m_childCount;
}

bool CRVXmlElement::GetAttribute(const std::string& name, std::string& value) const {
  for (const CRVXmlAttribute* a = m_firstAttribute; a; a = a->GetNextAttribute()) {
    if (a->GetName() == name) {
      value = a->Value();
      return true;
    }
  }
  return false;
}

namespace {

// The storage of the nodes of one class, made in blocks and freed together:
// one allocation serves a block, not a node. The tree ends the nodes itself.
// The blocks double up to the size of a huge page and are offered to the
// system as such, so that a large file's nodes cost a page fault every two
// megabytes rather than every four kilobytes. Nodes that go while the file
// is read give their room back to the nodes made next, as in a stack.
template <class T>
class TNodePool {
 public:
  // Where the next node goes.
  struct TMark {
    size_t block = 0;
    size_t used = 0;
  };

  TNodePool() = default;
  TNodePool(const TNodePool&) = delete;
  TNodePool& operator=(const TNodePool&) = delete;
  ~TNodePool() = default;

  template <class... Args>
  T* Make(Args&&... args) {
    if (m_blocks.empty()) {
      AddBlock();
    } else if (m_blocks[m_current].used == m_blocks[m_current].capacity) {
      if (m_current + 1 < m_blocks.size()) {
        m_blocks[++m_current].used = 0;
      } else {
        AddBlock();
      }
    }
    TBlock& block = m_blocks[m_current];
    T* node = new (Nodes(block) + block.used) T(std::forward<Args>(args)...);
    ++block.used;
    return node;
  }

  TMark Mark() const { return m_blocks.empty() ? TMark{} : TMark{m_current, m_blocks[m_current].used}; }
  // The room of every node made since the mark, whose lives the tree has
  // ended, serves again; the blocks stay.
  void Rewind(const TMark& mark) {
    if (m_blocks.empty()) return;
    m_current = mark.block;
    m_blocks[m_current].used = mark.used;
  }

 private:
  static constexpr size_t kFirstBlockBytes = size_t{16} << 10;
  static constexpr size_t kHugePageBytes = size_t{2} << 20;
  struct TFree {
    void operator()(void* bytes) const { std::free(bytes); }
  };
  struct TBlock {
    std::unique_ptr<void, TFree> bytes;
    size_t capacity = 0;
    size_t used = 0;
  };
  static T* Nodes(const TBlock& block) { return std::launder(static_cast<T*>(block.bytes.get())); }

  void AddBlock() {
    const size_t size = m_blocks.empty() ? kFirstBlockBytes : std::min(m_lastBytes * 2, kHugePageBytes);
    const size_t alignment = size == kHugePageBytes ? kHugePageBytes : alignof(std::max_align_t);
    void* bytes = std::aligned_alloc(alignment, size);
    if (!bytes) throw std::bad_alloc();
    // Advice only: where the system has no huge page to give, small pages serve.
    if (size == kHugePageBytes) (void)madvise(bytes, size, MADV_HUGEPAGE);
    m_blocks.push_back(TBlock{std::unique_ptr<void, TFree>(bytes), size / sizeof(T), 0});
    m_current = m_blocks.size() - 1;
    m_lastBytes = size;
  }

  std::vector<TBlock> m_blocks;
  size_t m_current = 0;
  size_t m_lastBytes = 0;
};

struct TNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

}  // namespace

struct TRVXmlStorage {
  // Where the next node of every kind goes, and how many nodes live.
  struct TMark {
    TNodePool<CRVXmlElement>::TMark elements;
    TNodePool<CRVXmlAttribute>::TMark attributes;
    size_t nodes = 0;
  };

  TNodePool<CRVXmlElement> elements;
  TNodePool<CRVXmlAttribute> attributes;
  std::unordered_set<std::string, TNameHash, std::equal_to<>> names;

  const std::string* Name(const char* name) {
    const std::string_view view(name);
    auto found = names.find(view);
    if (found == names.end()) found = names.emplace(view).first;
    return &*found;
  }
};

CRVXmlTree::CRVXmlTree() : m_storage(std::make_unique<TRVXmlStorage>()) {}

CRVXmlTree::~CRVXmlTree() {
  for (CRVXmlBase* node : m_nodes) node->~CRVXmlBase();
}

namespace {

void ReplaceAll(std::string& text, const std::string& from, const char* to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += std::char_traits<char>::length(to);
  }
}

}  // namespace

std::string CRVXmlTree::ReplaceEntities(std::string text) {
  if (text.find('&') == std::string::npos) return text;
  ReplaceAll(text, "&lt;", "<");
  ReplaceAll(text, "&gt;", ">");
  ReplaceAll(text, "&amp;", "&");
  ReplaceAll(text, "&quot;", "\"");
  ReplaceAll(text, "&apos;", "'");
  ReplaceAll(text, "&#xd;", "\n");
  return text;
}

// What the parser's handlers share: the tree, the open elements (innermost
// last), each with where the nodes made after it start and whether it has
// had a child (its children may have gone since), and the character data
// met since the last tag. The parser hands an entity reference over as a
// piece of its own and splits text at the ends of the blocks read, so the
// pieces of one run are joined before the replacement: the result does not
// depend on where the file was cut.
struct TRVXmlParseContext {
  CRVXmlTree* tree = nullptr;
  XML_Parser parser = nullptr;
  IRVXmlListener* listener = nullptr;
  struct TOpen {
    CRVXmlElement* element = nullptr;
    TRVXmlStorage::TMark mark;
    bool hadChild = false;
  };
  std::vector<TOpen> open;
  std::string pending;
  bool stopped = false;

  // Whitespace alone beside a child element only lays the file out: it is
  // dropped rather than kept in every element that holds others.
  void FlushText(bool besideChild) {
    if (pending.empty()) return;
    const bool layout = besideChild && pending.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!open.empty() && !layout) open.back().element->AppendText(CRVXmlTree::ReplaceEntities(std::move(pending)));
    pending.clear();
  }

  TRVXmlStorage::TMark Mark() const {
    const TRVXmlStorage& storage = *tree->m_storage;
    return {storage.elements.Mark(), storage.attributes.Mark(), tree->m_nodes.size()};
  }

  // The innermost open element, whole, goes with every node made since it
  // started: they are all its own, made in document order after it.
  void FreeLast() {
    CRVXmlElement* element = open.back().element;
    if (CRVXmlElement* parent = element->m_parent) {
      parent->m_lastChild = element->m_prev;
      if (element->m_prev) {
        element->m_prev->m_next = nullptr;
      } else {
        parent->m_firstChild = nullptr;
      }
      --parent->m_childCount;
    } else {
      tree->m_root = nullptr;
    }
    const TRVXmlStorage::TMark& mark = open.back().mark;
    std::vector<CRVXmlBase*>& nodes = tree->m_nodes;
    for (size_t i = mark.nodes; i < nodes.size(); ++i) nodes[i]->~CRVXmlBase();
    nodes.resize(mark.nodes);
    tree->m_storage->elements.Rewind(mark.elements);
    tree->m_storage->attributes.Rewind(mark.attributes);
  }

  static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* context = static_cast<TRVXmlParseContext*>(data);
    context->FlushText(true);
    CRVXmlElement* parent = nullptr;
    if (!context->open.empty()) {
      parent = context->open.back().element;
      context->open.back().hadChild = true;
    }
    TRVXmlStorage& storage = *context->tree->m_storage;
    const TRVXmlStorage::TMark mark = context->Mark();
    CRVXmlElement* element = storage.elements.Make(context->tree, parent, storage.Name(name));
    if (!parent) context->tree->SetRoot(element);
    context->open.push_back({element, mark, false});
    for (const XML_Char** a = attributes; a && a[0] && a[1]; a += 2) {
      storage.attributes.Make(context->tree, element, storage.Name(a[0]), a[1]);
    }
    if (context->listener) {
      context->listener->OnElementStart(*element, static_cast<int32_t>(context->open.size() - 1));
    }
  }

  static void XMLCALL OnEnd(void* data, const XML_Char* /*name*/) {
    auto* context = static_cast<TRVXmlParseContext*>(data);
    if (context->open.empty()) return;
    context->FlushText(context->open.back().hadChild);
    IRVXmlListener::EAfter after = IRVXmlListener::kKeep;
    if (context->listener) {
      after = context->listener->OnElementEnd(*context->open.back().element,
                                              static_cast<int32_t>(context->open.size() - 1));
    }
    if (after == IRVXmlListener::kFree) context->FreeLast();
    context->open.pop_back();
    if (after == IRVXmlListener::kStop) {
      context->stopped = true;
      XML_StopParser(context->parser, XML_FALSE);
    }
  }

  static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto* context = static_cast<TRVXmlParseContext*>(data);
    if (length > 0) context->pending.append(text, static_cast<size_t>(length));
  }

  // Entities a document declares for itself could expand a small file into
  // a huge one; music files do not declare any, so such a file is refused.
  static void XMLCALL OnEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                   const XML_Char*, const XML_Char*, const XML_Char*) {
    auto* context = static_cast<TRVXmlParseContext*>(data);
    XML_StopParser(context->parser, XML_FALSE);
  }
};

namespace {

struct ParserDeleter {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int64_t CRVXmlTree::GetBytesRead() const {
  if (!m_parser) return m_bytesRead;
  const XML_Index at = XML_GetCurrentByteIndex(m_parser);
  return at < 0 ? m_bytesRead : static_cast<int64_t>(at);
}

bool CRVXmlTree::Parse(const std::string& path) { return ParseWith(path, nullptr); }

bool CRVXmlTree::Parse(const std::string& path, IRVXmlListener& listener) { return ParseWith(path, &listener); }

bool CRVXmlTree::ParseWith(const std::string& path, IRVXmlListener* listener) {
  std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
  if (!parser) return false;
  TRVXmlParseContext context;
  context.tree = this;
  context.parser = parser.get();
  context.listener = listener;
  XML_SetElementHandler(parser.get(), &TRVXmlParseContext::OnStart, &TRVXmlParseContext::OnEnd);
  XML_SetCharacterDataHandler(parser.get(), &TRVXmlParseContext::OnText);
  XML_SetEntityDeclHandler(parser.get(), &TRVXmlParseContext::OnEntityDecl);
  // Never read a DTD or an external entity, whatever the document names.
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetUserData(parser.get(), &context);
  // The parser goes at the end of this call; the tree lets go of it first.
  m_parser = parser.get();
  struct TForgetParser {
    XML_ParserStruct*& parser;
    ~TForgetParser() { parser = nullptr; }
  } forgetParser{m_parser};

  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "r"));
  if (!file) {
    m_error = {TRVXmlError::kCannotOpen, std::strerror(errno), 0, 0};
    return false;
  }
  bool empty = true;
  for (;;) {
    // The file is read straight into the parser's own buffer.
    void* buffer = XML_GetBuffer(parser.get(), static_cast<int>(kReadBlockBytes));
    if (!buffer) {
      m_error = {TRVXmlError::kCannotRead, std::strerror(ENOMEM), 0, 0};
      return false;
    }
    const size_t n = std::fread(buffer, 1, kReadBlockBytes, file.get());
    if (std::ferror(file.get())) {
      m_error = {TRVXmlError::kCannotRead, std::strerror(errno), 0, 0};
      return false;
    }
    empty = empty && n == 0;
    const bool final = std::feof(file.get()) != 0;
    if (final && empty) {
      m_error = {TRVXmlError::kEmpty, {}, 0, 0};
      return false;
    }
    m_bytesRead += static_cast<int64_t>(n);
    if (XML_ParseBuffer(parser.get(), static_cast<int>(n), final ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
      const XML_Error code = XML_GetErrorCode(parser.get());
      const XML_LChar* text = XML_ErrorString(code);
      TRVXmlError::EKind kind = TRVXmlError::kMalformed;
      if (code == XML_ERROR_ABORTED) kind = context.stopped ? TRVXmlError::kStopped : TRVXmlError::kEntities;
      m_error = {kind, text ? text : "", static_cast<int64_t>(XML_GetCurrentLineNumber(parser.get())),
                 static_cast<int64_t>(XML_GetCurrentColumnNumber(parser.get()))};
      return false;
    }
    if (final) return true;
  }
}
