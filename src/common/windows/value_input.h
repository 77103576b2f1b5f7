#pragma once

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QTime>

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// What a tool's work may be given (run_tool): values that hold nothing of the caller's, so that a
// copy taken before the work's thread starts is all the work reaches. An allow-list, so that a
// reference under another name (std::reference_wrapper, QPointer, std::span, QStringView, a view
// of any kind, an object of the window's) is refused because nobody listed it:
// - numbers, enums, QChar, QString, QByteArray, QDate, QTime, QDateTime, std::string;
// - function pointers (code, not data);
// - std::optional, QList (QStringList), std::vector, std::array, QSet, QMap, QHash, std::map,
//   std::pair and std::tuple of values;
// - plain structs of values: a struct whose members are all public and none inherited, with no
//   constructor of its own (an aggregate), is taken member by member; each member must be a value.
//   Nothing is declared beside the struct: adding a member that is not a value makes every work
//   given the struct refuse to compile. (A struct with a base class or an array member does not
//   compile either, with a less plain message.)
// Everything else is refused: pointers and references of any kind, classes with constructors of
// their own that are not listed above (QObject and every window among them), lambdas and
// std::function (they may capture anything).

namespace value_input {

template <typename T>
constexpr bool is_value();

// The class templates listed, whose arguments must be values in turn.
template <typename T>
struct Listed : std::false_type {
};
template <typename T>
struct Listed<std::optional<T>> : std::bool_constant<is_value<T>()> {
};
template <typename T>
struct Listed<QList<T>> : std::bool_constant<is_value<T>()> {
};
template <typename T, typename A>
struct Listed<std::vector<T, A>> : std::bool_constant<is_value<T>()> {
};
template <typename T, std::size_t N>
struct Listed<std::array<T, N>> : std::bool_constant<is_value<T>()> {
};
template <typename T>
struct Listed<QSet<T>> : std::bool_constant<is_value<T>()> {
};
template <typename K, typename V>
struct Listed<QMap<K, V>> : std::bool_constant<is_value<K>() && is_value<V>()> {
};
template <typename K, typename V>
struct Listed<QHash<K, V>> : std::bool_constant<is_value<K>() && is_value<V>()> {
};
template <typename K, typename V, typename C, typename A>
struct Listed<std::map<K, V, C, A>> : std::bool_constant<is_value<K>() && is_value<V>()> {
};
template <typename A, typename B>
struct Listed<std::pair<A, B>> : std::bool_constant<is_value<A>() && is_value<B>()> {
};
template <typename... T>
struct Listed<std::tuple<T...>> : std::bool_constant<(is_value<T>() && ...)> {
};

// The classes listed.
template <typename T>
constexpr bool kListedClass =
  std::is_same_v<
    T,
    QString> || std::is_same_v<T, QByteArray> || std::is_same_v<T, QChar> || std::is_same_v<T, QDate> || std::is_same_v<T, QTime> || std::is_same_v<T, QDateTime> || std::is_same_v<T, std::string>;

// Stands for any member in a struct's braced initializer, to count the struct's members.
struct AnyMember {
  template <typename U>
  operator U() const&&;
};

template <typename T, std::size_t... I>
constexpr bool braced_from(std::index_sequence<I...>)
{
  return requires
  {
    T{(void(I), AnyMember{})...};
  };
}

// The most members a plain struct may have.
inline constexpr std::size_t kMostMembers = 80;

// The number of a struct's members: the most initializers its braces take.
template <typename T, std::size_t N = 0>
constexpr std::size_t member_count()
{
  if constexpr (N == kMostMembers || !braced_from<T>(std::make_index_sequence<N + 1>{}))
    return N;
  else
    return member_count<T, N + 1>();
}

// The types of a struct's members, and whether they are all values.
template <typename... T>
struct Members {
  static constexpr bool values = (is_value<T>() && ...);
};
template <typename... T>
Members<std::remove_cv_t<T>...> members_of(T&...);

// The members of a struct of N members, named by its structured bindings m1 ... mN.
#define BRIM_VALUE_MEMBERS_1 m1
#define BRIM_VALUE_MEMBERS_2 BRIM_VALUE_MEMBERS_1, m2
#define BRIM_VALUE_MEMBERS_3 BRIM_VALUE_MEMBERS_2, m3
#define BRIM_VALUE_MEMBERS_4 BRIM_VALUE_MEMBERS_3, m4
#define BRIM_VALUE_MEMBERS_5 BRIM_VALUE_MEMBERS_4, m5
#define BRIM_VALUE_MEMBERS_6 BRIM_VALUE_MEMBERS_5, m6
#define BRIM_VALUE_MEMBERS_7 BRIM_VALUE_MEMBERS_6, m7
#define BRIM_VALUE_MEMBERS_8 BRIM_VALUE_MEMBERS_7, m8
#define BRIM_VALUE_MEMBERS_9 BRIM_VALUE_MEMBERS_8, m9
#define BRIM_VALUE_MEMBERS_10 BRIM_VALUE_MEMBERS_9, m10
#define BRIM_VALUE_MEMBERS_11 BRIM_VALUE_MEMBERS_10, m11
#define BRIM_VALUE_MEMBERS_12 BRIM_VALUE_MEMBERS_11, m12
#define BRIM_VALUE_MEMBERS_13 BRIM_VALUE_MEMBERS_12, m13
#define BRIM_VALUE_MEMBERS_14 BRIM_VALUE_MEMBERS_13, m14
#define BRIM_VALUE_MEMBERS_15 BRIM_VALUE_MEMBERS_14, m15
#define BRIM_VALUE_MEMBERS_16 BRIM_VALUE_MEMBERS_15, m16
#define BRIM_VALUE_MEMBERS_17 BRIM_VALUE_MEMBERS_16, m17
#define BRIM_VALUE_MEMBERS_18 BRIM_VALUE_MEMBERS_17, m18
#define BRIM_VALUE_MEMBERS_19 BRIM_VALUE_MEMBERS_18, m19
#define BRIM_VALUE_MEMBERS_20 BRIM_VALUE_MEMBERS_19, m20
#define BRIM_VALUE_MEMBERS_21 BRIM_VALUE_MEMBERS_20, m21
#define BRIM_VALUE_MEMBERS_22 BRIM_VALUE_MEMBERS_21, m22
#define BRIM_VALUE_MEMBERS_23 BRIM_VALUE_MEMBERS_22, m23
#define BRIM_VALUE_MEMBERS_24 BRIM_VALUE_MEMBERS_23, m24
#define BRIM_VALUE_MEMBERS_25 BRIM_VALUE_MEMBERS_24, m25
#define BRIM_VALUE_MEMBERS_26 BRIM_VALUE_MEMBERS_25, m26
#define BRIM_VALUE_MEMBERS_27 BRIM_VALUE_MEMBERS_26, m27
#define BRIM_VALUE_MEMBERS_28 BRIM_VALUE_MEMBERS_27, m28
#define BRIM_VALUE_MEMBERS_29 BRIM_VALUE_MEMBERS_28, m29
#define BRIM_VALUE_MEMBERS_30 BRIM_VALUE_MEMBERS_29, m30
#define BRIM_VALUE_MEMBERS_31 BRIM_VALUE_MEMBERS_30, m31
#define BRIM_VALUE_MEMBERS_32 BRIM_VALUE_MEMBERS_31, m32
#define BRIM_VALUE_MEMBERS_33 BRIM_VALUE_MEMBERS_32, m33
#define BRIM_VALUE_MEMBERS_34 BRIM_VALUE_MEMBERS_33, m34
#define BRIM_VALUE_MEMBERS_35 BRIM_VALUE_MEMBERS_34, m35
#define BRIM_VALUE_MEMBERS_36 BRIM_VALUE_MEMBERS_35, m36
#define BRIM_VALUE_MEMBERS_37 BRIM_VALUE_MEMBERS_36, m37
#define BRIM_VALUE_MEMBERS_38 BRIM_VALUE_MEMBERS_37, m38
#define BRIM_VALUE_MEMBERS_39 BRIM_VALUE_MEMBERS_38, m39
#define BRIM_VALUE_MEMBERS_40 BRIM_VALUE_MEMBERS_39, m40
#define BRIM_VALUE_MEMBERS_41 BRIM_VALUE_MEMBERS_40, m41
#define BRIM_VALUE_MEMBERS_42 BRIM_VALUE_MEMBERS_41, m42
#define BRIM_VALUE_MEMBERS_43 BRIM_VALUE_MEMBERS_42, m43
#define BRIM_VALUE_MEMBERS_44 BRIM_VALUE_MEMBERS_43, m44
#define BRIM_VALUE_MEMBERS_45 BRIM_VALUE_MEMBERS_44, m45
#define BRIM_VALUE_MEMBERS_46 BRIM_VALUE_MEMBERS_45, m46
#define BRIM_VALUE_MEMBERS_47 BRIM_VALUE_MEMBERS_46, m47
#define BRIM_VALUE_MEMBERS_48 BRIM_VALUE_MEMBERS_47, m48
#define BRIM_VALUE_MEMBERS_49 BRIM_VALUE_MEMBERS_48, m49
#define BRIM_VALUE_MEMBERS_50 BRIM_VALUE_MEMBERS_49, m50
#define BRIM_VALUE_MEMBERS_51 BRIM_VALUE_MEMBERS_50, m51
#define BRIM_VALUE_MEMBERS_52 BRIM_VALUE_MEMBERS_51, m52
#define BRIM_VALUE_MEMBERS_53 BRIM_VALUE_MEMBERS_52, m53
#define BRIM_VALUE_MEMBERS_54 BRIM_VALUE_MEMBERS_53, m54
#define BRIM_VALUE_MEMBERS_55 BRIM_VALUE_MEMBERS_54, m55
#define BRIM_VALUE_MEMBERS_56 BRIM_VALUE_MEMBERS_55, m56
#define BRIM_VALUE_MEMBERS_57 BRIM_VALUE_MEMBERS_56, m57
#define BRIM_VALUE_MEMBERS_58 BRIM_VALUE_MEMBERS_57, m58
#define BRIM_VALUE_MEMBERS_59 BRIM_VALUE_MEMBERS_58, m59
#define BRIM_VALUE_MEMBERS_60 BRIM_VALUE_MEMBERS_59, m60
#define BRIM_VALUE_MEMBERS_61 BRIM_VALUE_MEMBERS_60, m61
#define BRIM_VALUE_MEMBERS_62 BRIM_VALUE_MEMBERS_61, m62
#define BRIM_VALUE_MEMBERS_63 BRIM_VALUE_MEMBERS_62, m63
#define BRIM_VALUE_MEMBERS_64 BRIM_VALUE_MEMBERS_63, m64
#define BRIM_VALUE_MEMBERS_65 BRIM_VALUE_MEMBERS_64, m65
#define BRIM_VALUE_MEMBERS_66 BRIM_VALUE_MEMBERS_65, m66
#define BRIM_VALUE_MEMBERS_67 BRIM_VALUE_MEMBERS_66, m67
#define BRIM_VALUE_MEMBERS_68 BRIM_VALUE_MEMBERS_67, m68
#define BRIM_VALUE_MEMBERS_69 BRIM_VALUE_MEMBERS_68, m69
#define BRIM_VALUE_MEMBERS_70 BRIM_VALUE_MEMBERS_69, m70
#define BRIM_VALUE_MEMBERS_71 BRIM_VALUE_MEMBERS_70, m71
#define BRIM_VALUE_MEMBERS_72 BRIM_VALUE_MEMBERS_71, m72
#define BRIM_VALUE_MEMBERS_73 BRIM_VALUE_MEMBERS_72, m73
#define BRIM_VALUE_MEMBERS_74 BRIM_VALUE_MEMBERS_73, m74
#define BRIM_VALUE_MEMBERS_75 BRIM_VALUE_MEMBERS_74, m75
#define BRIM_VALUE_MEMBERS_76 BRIM_VALUE_MEMBERS_75, m76
#define BRIM_VALUE_MEMBERS_77 BRIM_VALUE_MEMBERS_76, m77
#define BRIM_VALUE_MEMBERS_78 BRIM_VALUE_MEMBERS_77, m78
#define BRIM_VALUE_MEMBERS_79 BRIM_VALUE_MEMBERS_78, m79
#define BRIM_VALUE_MEMBERS_80 BRIM_VALUE_MEMBERS_79, m80
#define BRIM_VALUE_TAKE(n)                                                                                             \
  if constexpr (N == n) {                                                                                              \
    auto& [BRIM_VALUE_MEMBERS_##n] = t;                                                                                \
    return members_of(BRIM_VALUE_MEMBERS_##n);                                                                         \
  } else

template <std::size_t N, typename T>
auto members(T& t)
{
  BRIM_VALUE_TAKE(1)
  BRIM_VALUE_TAKE(2)
  BRIM_VALUE_TAKE(3)
  BRIM_VALUE_TAKE(4)
  BRIM_VALUE_TAKE(5)
  BRIM_VALUE_TAKE(6)
  BRIM_VALUE_TAKE(7)
  BRIM_VALUE_TAKE(8)
  BRIM_VALUE_TAKE(9)
  BRIM_VALUE_TAKE(10)
  BRIM_VALUE_TAKE(11)
  BRIM_VALUE_TAKE(12)
  BRIM_VALUE_TAKE(13)
  BRIM_VALUE_TAKE(14)
  BRIM_VALUE_TAKE(15)
  BRIM_VALUE_TAKE(16)
  BRIM_VALUE_TAKE(17)
  BRIM_VALUE_TAKE(18)
  BRIM_VALUE_TAKE(19)
  BRIM_VALUE_TAKE(20)
  BRIM_VALUE_TAKE(21)
  BRIM_VALUE_TAKE(22)
  BRIM_VALUE_TAKE(23)
  BRIM_VALUE_TAKE(24)
  BRIM_VALUE_TAKE(25)
  BRIM_VALUE_TAKE(26)
  BRIM_VALUE_TAKE(27)
  BRIM_VALUE_TAKE(28)
  BRIM_VALUE_TAKE(29)
  BRIM_VALUE_TAKE(30)
  BRIM_VALUE_TAKE(31)
  BRIM_VALUE_TAKE(32)
  BRIM_VALUE_TAKE(33)
  BRIM_VALUE_TAKE(34)
  BRIM_VALUE_TAKE(35)
  BRIM_VALUE_TAKE(36)
  BRIM_VALUE_TAKE(37)
  BRIM_VALUE_TAKE(38)
  BRIM_VALUE_TAKE(39)
  BRIM_VALUE_TAKE(40)
  BRIM_VALUE_TAKE(41)
  BRIM_VALUE_TAKE(42)
  BRIM_VALUE_TAKE(43)
  BRIM_VALUE_TAKE(44)
  BRIM_VALUE_TAKE(45)
  BRIM_VALUE_TAKE(46)
  BRIM_VALUE_TAKE(47)
  BRIM_VALUE_TAKE(48)
  BRIM_VALUE_TAKE(49)
  BRIM_VALUE_TAKE(50)
  BRIM_VALUE_TAKE(51)
  BRIM_VALUE_TAKE(52)
  BRIM_VALUE_TAKE(53)
  BRIM_VALUE_TAKE(54)
  BRIM_VALUE_TAKE(55)
  BRIM_VALUE_TAKE(56)
  BRIM_VALUE_TAKE(57)
  BRIM_VALUE_TAKE(58)
  BRIM_VALUE_TAKE(59)
  BRIM_VALUE_TAKE(60)
  BRIM_VALUE_TAKE(61)
  BRIM_VALUE_TAKE(62)
  BRIM_VALUE_TAKE(63)
  BRIM_VALUE_TAKE(64)
  BRIM_VALUE_TAKE(65)
  BRIM_VALUE_TAKE(66)
  BRIM_VALUE_TAKE(67)
  BRIM_VALUE_TAKE(68)
  BRIM_VALUE_TAKE(69)
  BRIM_VALUE_TAKE(70)
  BRIM_VALUE_TAKE(71)
  BRIM_VALUE_TAKE(72)
  BRIM_VALUE_TAKE(73)
  BRIM_VALUE_TAKE(74)
  BRIM_VALUE_TAKE(75)
  BRIM_VALUE_TAKE(76)
  BRIM_VALUE_TAKE(77)
  BRIM_VALUE_TAKE(78)
  BRIM_VALUE_TAKE(79)
  BRIM_VALUE_TAKE(80)
  return Members<>{};
}

#undef BRIM_VALUE_TAKE

// A struct taken member by member: an aggregate, not a union, whose copies can be assigned (a
// reference member forbids it).
template <typename T>
constexpr bool plain_struct()
{
  if constexpr (!std::is_aggregate_v<T> || std::is_union_v<T> || !std::is_copy_assignable_v<T>)
    return false;
  else if constexpr (std::is_empty_v<T>)
    return true;
  else if constexpr (member_count<T>() == 0) // members that no braces could be counted by
    return false;
  else
    return decltype(members<member_count<T>()>(std::declval<T&>()))::values;
}

template <typename T>
constexpr bool is_value()
{
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_reference_v<T>)
    return false;
  else if constexpr (std::is_arithmetic_v<U> || std::is_enum_v<U>)
    return true;
  else if constexpr (std::is_pointer_v<U>)
    return std::is_function_v<std::remove_pointer_t<U>>;
  else if constexpr (!std::is_class_v<U>)
    return false;
  else if constexpr (kListedClass<U> || Listed<U>::value)
    return true;
  else
    return plain_struct<U>();
}

} // namespace value_input

// An input run_tool takes: a value, as listed above.
template <typename T>
concept ValueInput = value_input::is_value<T>();
