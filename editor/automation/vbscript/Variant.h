#pragma once
// The VBScript value: a tagged union of the language's subtypes. Strings are
// UTF-8 and belong to the value; arrays have value semantics (a copy shares
// the elements until either side changes them); objects are shared. Empty
// is the default. A value and its copies belong to one thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vbs {

class ScriptObject;
struct ArrayData;

// The language's VarType numbers; an array reports Array + Variant.
enum class VarType : uint16_t {
  Empty = 0,
  Null = 1,
  Integer = 2,
  Long = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Object = 9,
  Error = 10,
  Boolean = 11,
  Variant = 12,
  Byte = 17,
  Array = 0x2000,
};

class Variant {
public:
  Variant() noexcept : type_(VarType::Empty), i_(0) {}
  Variant(const Variant& other) : type_(other.type_), i_(other.i_) {
    if (other.OwnsHeap()) CopyFrom(other);
  }
  Variant(Variant&& other) noexcept : type_(other.type_), i_(other.i_) {
    other.type_ = VarType::Empty;
    other.i_ = 0;
  }
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept {
    if (this != &other) {
      if (OwnsHeap()) Release();
      type_ = other.type_;
      i_ = other.i_;
      other.type_ = VarType::Empty;
      other.i_ = 0;
    }
    return *this;
  }
  ~Variant() {
    if (OwnsHeap()) Release();
  }

  static Variant Null();
  static Variant Boolean(bool value);
  static Variant Byte(uint8_t value);
  static Variant Integer(int16_t value);
  static Variant Long(int32_t value);
  static Variant Single(float value);
  static Variant Double(double value);
  // Currency from its value times 10,000.
  static Variant CurrencyScaled(int64_t scaled);
  // Date as days since 30 December 1899, the fraction the time of day.
  static Variant Date(double serial);
  static Variant String(std::string text);
  static Variant Error(int32_t code);
  // An argument left out of a call: the Error the language passes for it.
  static Variant Missing() { return Error(kMissingCode); }
  // An object reference; a null pointer is Nothing.
  static Variant Object(std::shared_ptr<ScriptObject> object);
  static Variant Array(std::unique_ptr<ArrayData> array);

  VarType Type() const { return type_; }
  bool IsEmpty() const { return type_ == VarType::Empty; }
  bool IsNull() const { return type_ == VarType::Null; }
  bool IsString() const { return type_ == VarType::String; }
  bool IsArray() const { return type_ == VarType::Array; }
  bool IsObject() const { return type_ == VarType::Object; }
  bool IsMissing() const { return type_ == VarType::Error && i_ == kMissingCode; }
  // Byte, Integer, Long, Single, Double, Currency, Date or Boolean.
  bool IsNumeric() const;

  // The stored number of Byte, Integer, Long, Boolean (-1 or 0), Error and
  // Currency (scaled by 10,000).
  int64_t RawInt() const { return i_; }
  // The stored number of Single, Double and Date.
  double RawDouble() const { return d_; }
  const std::string& Str() const { return *s_; }
  std::string& MutableStr() { return *s_; }
  // The array to change: a copy of its own first when other values share
  // it (copies share an array until one of them changes it).
  ArrayData& Arr();
  // The array to read, shared or not.
  const ArrayData& Arr() const { return *a_; }
  // The object, null for Nothing.
  const std::shared_ptr<ScriptObject>& Obj() const { return *o_; }

  // VarType as the language reports it (8204 for an array).
  int VarTypeNumber() const;
  // TypeName as the language reports it ("Integer", "Variant()", "Nothing" ...).
  std::string TypeName() const;

private:
  // DISP_E_PARAMNOTFOUND.
  static constexpr int32_t kMissingCode = int32_t(0x80020004u);

  bool OwnsHeap() const {
    return type_ == VarType::String || type_ == VarType::Array || type_ == VarType::Object;
  }
  void Release() noexcept;
  void CopyFrom(const Variant& other);

  VarType type_;
  union {
    int64_t i_;
    double d_;
    std::string* s_;
    ArrayData* a_;
    std::shared_ptr<ScriptObject>* o_;
  };
};

// An array: bounds from 0, first index varying fastest (so ReDim Preserve of
// the last dimension keeps the elements in place).
struct ArrayData {
  std::vector<int32_t> upper;   // upper bound per dimension, -1 for none
  std::vector<Variant> items;
  bool fixed = false;           // declared with bounds by Dim
  int locks = 0;                // elements passed by reference right now
  int refs = 1;                 // values sharing this array

  ArrayData();
  ArrayData(const ArrayData& other);
  ~ArrayData();
  ArrayData& operator=(const ArrayData&) = delete;

  // New bounds (1 to 60 dimensions, each >= -1). Preserve keeps the
  // elements and may change only the last dimension (else error 9). More
  // elements than the cap allows is error 7; a locked array error 10.
  void Resize(const std::vector<int32_t>& bounds, bool preserve);
  // Erase: a fixed array's elements become Empty, a dynamic one loses them.
  void Erase();
  // The element at the indexes; error 9 when their count or one is wrong.
  Variant& At(const int64_t* indexes, size_t count);
  const Variant& At(const int64_t* indexes, size_t count) const;
  // Elements of one dimension, or of all for dimension 0.
  int64_t Count(size_t dimension = 0) const;
};

// Elements of all live arrays together may not exceed this; more is
// "Out of memory".
inline constexpr int64_t kMaxArrayElements = int64_t(1) << 24;
// The longest string; more is "Out of string space".
inline constexpr size_t kMaxStringBytes = size_t(1) << 26;
inline constexpr int kMaxDimensions = 60;

// Elements held by all live arrays right now.
int64_t LiveArrayElements();

}  // namespace vbs
