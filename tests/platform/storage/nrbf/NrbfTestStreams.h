// Small hand-built streams for the reader tests, written with NrbfWriter.
#pragma once
#include "platform/storage/nrbf/NrbfWriter.h"

namespace nrbftest {
using namespace nrbf;

inline MemberType Prim(PrimitiveType p)
{
    MemberType t;
    t.binaryType = BinaryType::Primitive;
    t.primitive = p;
    return t;
}
inline MemberType Kind(BinaryType b)
{
    MemberType t;
    t.binaryType = b;
    return t;
}
inline MemberType ClassType(const std::string& name, int32_t library)
{
    MemberType t;
    t.binaryType = BinaryType::Class;
    t.className = name;
    t.libraryId = library;
    return t;
}

// Header (root 1) and library 2, ready for the root record.
inline NrbfWriter Begin()
{
    NrbfWriter w;
    w.Header(1);
    w.Library(2, "Lib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    return w;
}

// A root class "Box" with one Object member holding whatever the caller writes next.
inline NrbfWriter BeginBox()
{
    NrbfWriter w = Begin();
    w.ClassWithTypes(1, "Box", {"content"}, {Kind(BinaryType::Object)}, 2);
    return w;
}
}  // namespace nrbftest
