#pragma once
// A read-only XML document in memory, built from a file by the expat parser:
// elements with their attributes and their text, linked to their parents,
// siblings and children. The tree owns every node and frees them together.
// There is no writer, no namespace handling and no validation; no DTD and no
// external entity is ever fetched, and a file that declares entities of its
// own is refused, so that a small file cannot expand into a huge tree.
// A large file can be read a piece at a time: a listener hears of every
// element as it is made and again once it is whole, and an element it is
// done with goes with all it holds, its memory serving the elements after it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRVXmlTree;
class CRVXmlElement;
struct XML_ParserStruct;

class CRVXmlBase {
 public:
  CRVXmlBase(const CRVXmlBase&) = delete;
  CRVXmlBase& operator=(const CRVXmlBase&) = delete;
  // The tree ends every node through it, in the order the nodes were made.
  virtual ~CRVXmlBase() = default;

  CRVXmlTree* GetTree() const { return m_tree; }
  // The tag name or the attribute name as the parser delivered it (UTF-8).
  const std::string& GetName() const { return *m_name; }

 protected:
  // The name is the tree's own copy, kept once for every node of that name.
  CRVXmlBase(CRVXmlTree* tree, const std::string* name) : m_tree(tree), m_name(name) {}

 private:
  CRVXmlTree* m_tree;
  const std::string* m_name;
};

class CRVXmlAttribute : public CRVXmlBase {
 public:
  // Appends itself to the tree's nodes and to the end of the element's
  // attributes.
  CRVXmlAttribute(CRVXmlTree* tree, CRVXmlElement* element, const std::string* name, std::string value);
  ~CRVXmlAttribute() override = default;

  std::string GetValue() const { return m_value; }
  const std::string& Value() const { return m_value; }
  CRVXmlElement* GetElement() const { return m_element; }
  CRVXmlAttribute* GetNextAttribute() const { return m_next; }
  CRVXmlAttribute* GetPrevAttribute() const { return m_prev; }

 private:
  friend class CRVXmlElement;
  std::string m_value;
  CRVXmlElement* m_element;
  CRVXmlAttribute* m_next = nullptr;
  CRVXmlAttribute* m_prev = nullptr;
};

class CRVXmlElement : public CRVXmlBase {
 public:
  // Appends itself to the tree's nodes and, with a parent, to the end of the
  // parent's children.
  CRVXmlElement(CRVXmlTree* tree, CRVXmlElement* parent, const std::string* name);
  ~CRVXmlElement() override = default;

  // The value of the first attribute of that exact name; false, leaving
  // value as it was, when there is none.
  bool GetAttribute(const std::string& name, std::string& value) const;
  std::string GetText() const { return m_text; }
  const std::string& Text() const { return m_text; }
  void AppendText(const std::string& text) { m_text += text; }

  CRVXmlElement* GetParent() const { return m_parent; }
  CRVXmlElement* GetNextSibling() const { return m_next; }
  CRVXmlElement* GetPrevSibling() const { return m_prev; }
  CRVXmlElement* GetFirstChild() const { return m_firstChild; }
  CRVXmlElement* GetLastChild() const { return m_lastChild; }
  CRVXmlAttribute* GetFirstAttribute() const { return m_firstAttribute; }
  CRVXmlAttribute* GetLastAttribute() const { return m_lastAttribute; }
  int32_t GetChildCount() const { return m_childCount; }

 private:
  friend class CRVXmlAttribute;
  friend struct TRVXmlParseContext;
  CRVXmlElement* m_parent;
  CRVXmlElement* m_next = nullptr;
  CRVXmlElement* m_prev = nullptr;
  CRVXmlElement* m_firstChild = nullptr;
  CRVXmlElement* m_lastChild = nullptr;
  CRVXmlAttribute* m_firstAttribute = nullptr;
  CRVXmlAttribute* m_lastAttribute = nullptr;
  int32_t m_childCount = 0;
  std::string m_text;
};

struct TRVXmlStorage;

// What the tree tells as it reads a document. Depth 0 is the root. While the
// parser reads on, the tree holds the elements still open and those the
// listener kept.
class IRVXmlListener {
 public:
  // What becomes of an element once it is whole: it stays in the tree, it
  // goes with everything in it, or the reading stops there.
  enum EAfter { kKeep, kFree, kStop };

  virtual ~IRVXmlListener() = default;
  // The element has its attributes and is linked to its parent; its
  // children and its text are still to come.
  virtual void OnElementStart(const CRVXmlElement& element, int32_t depth) = 0;
  // The element is whole, children and text.
  [[nodiscard]] virtual EAfter OnElementEnd(const CRVXmlElement& element, int32_t depth) = 0;
};

// Why a parse failed, and where, as the parser counts: lines from 1,
// columns from 0; both 0 when the failure has no place in the text.
struct TRVXmlError {
  // kStopped: the listener stopped the reading.
  enum EKind { kNone, kCannotOpen, kCannotRead, kEmpty, kMalformed, kEntities, kStopped };
  EKind kind = kNone;
  // The system's or the parser's own words for it.
  std::string detail;
  int64_t line = 0;
  int64_t column = 0;
};

class CRVXmlTree {
 public:
  CRVXmlTree();
  CRVXmlTree(const CRVXmlTree&) = delete;
  CRVXmlTree& operator=(const CRVXmlTree&) = delete;
  // Ends every node through its virtual destructor, in the order the nodes
  // were made; their storage goes with the tree.
  ~CRVXmlTree();

  // The file is handed to the parser in blocks of this size.
  static constexpr size_t kReadBlockBytes = size_t{64} << 10;

  // Reads the whole file; false when it cannot be opened or read, or the
  // parser finds it malformed, truncated or empty. Nodes made before a
  // failure stay until the tree goes. Called once per tree.
  [[nodiscard]] bool Parse(const std::string& path);
  // The same, telling the listener of every element; false also when the
  // listener stopped the reading.
  [[nodiscard]] bool Parse(const std::string& path, IRVXmlListener& listener);
  // How far into the file the parser has read: while a listener hears of
  // an element, the offset of the tag it hears of.
  int64_t GetBytesRead() const;

  const TRVXmlError& GetError() const { return m_error; }

  CRVXmlElement* GetRoot() const { return m_root; }
  size_t GetNodeCount() const { return m_nodes.size(); }

  // The replacement of the five escapes and of "&#xd;" (as a line feed) in
  // text that the parser has already decoded.
  static std::string ReplaceEntities(std::string text);

 private:
  friend class CRVXmlElement;
  friend class CRVXmlAttribute;
  friend struct TRVXmlParseContext;
  void AddNode(CRVXmlBase* node) { m_nodes.push_back(node); }
  void SetRoot(CRVXmlElement* root) { m_root = root; }
  bool ParseWith(const std::string& path, IRVXmlListener* listener);

  CRVXmlElement* m_root = nullptr;
  TRVXmlError m_error;
  int64_t m_bytesRead = 0;
  // The parser, while it reads.
  XML_ParserStruct* m_parser = nullptr;
  // Every node alive, elements and attributes together, in the order made.
  std::vector<CRVXmlBase*> m_nodes;
  // A file holds hundreds of thousands of nodes: they are made in large
  // blocks and their names are kept once each.
  std::unique_ptr<TRVXmlStorage> m_storage;
};
