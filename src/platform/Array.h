/*
 * Wraps a std::vector behind int indexes and checks them before the vector is touched. Element
 * access goes through Check, while inserting, removing and resizing test their own ranges and
 * throw before anything has changed.
 */
#pragma once
// Bounds-checked arrays: an index outside the array raises CInvalidArgException, as the class library's arrays do.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

class CInvalidArgException : public std::invalid_argument {
public:
    explicit CInvalidArgException(const std::string& what) : std::invalid_argument(what) {}
};

template <typename T>
class CArray {
public:
    CArray() = default;
    CArray(std::initializer_list<T> items) : m_items(items) {}

    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }

    // The reference points into the vector, so it becomes invalid once the array grows past its
    // capacity.
    T& GetAt(int index) { return m_items[Check(index)]; }
    const T& GetAt(int index) const { return m_items[Check(index)]; }
    T& operator[](int index) { return GetAt(index); }
    const T& operator[](int index) const { return GetAt(index); }
    void SetAt(int index, T value) { m_items[Check(index)] = std::move(value); }

    // Appends and answers the new element's index.
    int Add(T value)
    {
        m_items.push_back(std::move(value));
        // Taken after the append, so the first element added to an empty array answers 0.
        return GetSize() - 1;
    }
    // Inserts before index; an index equal to the size appends.
    void InsertAt(int index, T value)
    {
        if (index < 0 || index > GetSize())
            throw CInvalidArgException("array insert index " + std::to_string(index) + " out of range");
        m_items.insert(m_items.begin() + index, std::move(value));
    }
    void RemoveAt(int index, int count = 1)
    {
        // The end of the removed range may equal the size: with 5 elements, index 3 and count 2
        // are accepted, count 3 throws. A count of 0 removes nothing.
        if (count < 0 || index < 0 || index + count > GetSize())
            throw CInvalidArgException("array remove index " + std::to_string(index) + " out of range");
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }
    void RemoveAll() { m_items.clear(); }
    // Grows with default values or shrinks to size.
    void SetSize(int size)
    {
        // Tested before the cast, since a negative int would turn into a huge unsigned size.
        if (size < 0)
            throw CInvalidArgException("array size " + std::to_string(size) + " is negative");
        m_items.resize(static_cast<std::size_t>(size));
    }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    // Gives the vector itself, whose operator[] does not go through Check; the iterators above
    // bypass it as well.
    std::vector<T>& Items() { return m_items; }
    const std::vector<T>& Items() const { return m_items; }

private:
    std::size_t Check(int index) const
    {
        // Negative values must be refused here, because the cast below would make -1 the largest
        // size_t. On an empty array each index throws.
        if (index < 0 || index >= GetSize())
            throw CInvalidArgException("array index " + std::to_string(index) + " out of range");
        return static_cast<std::size_t>(index);
    }

    std::vector<T> m_items;
};

using CStringArray = CArray<std::string>;

} // namespace korvane
