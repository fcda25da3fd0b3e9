#pragma once

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>
#include <utility>

// The growable array behind every list of the model: nodes, segments, contours,
// layers, shapes, undo steps, colour stops, dash values.
//
// Growth is part of the contract, because many small arrays must stay small:
// the first append allocates exactly 2 slots, and a full array grows to
// capacity * 3 / 2 (2, 3, 4, 6, 9, ...). reserve(n) allocates exactly n slots
// when n exceeds the capacity and does nothing otherwise.
//
// Storage comes from array new, so every slot of an allocation is
// default-constructed; `data` stays null until the array first holds
// something. Trivially copyable elements (nodes, segments, points) move with
// block copies; other elements (contours, which own storage) are moved one by one.
template <typename T>
struct SArray {
    T *data = nullptr;
    int capacity = 0;
    int count = 0;

    SArray() = default;
    SArray(const SArray &other) { *this = other; }
    SArray(SArray &&other) noexcept
        : data(std::exchange(other.data, nullptr)),
          capacity(std::exchange(other.capacity, 0)),
          count(std::exchange(other.count, 0)) {}
    ~SArray() { delete[] data; }

    // Reserves the source's capacity and copies its elements; self-assignment
    // does nothing.
    SArray &operator=(const SArray &other)
    {
        if (this == &other)
            return *this;
        reserve(other.capacity);
        copyElements(data, other.data, other.count);
        for (int i = other.count; i < count; ++i)
            data[i] = T(); // release what dropped slots own
        count = other.count;
        return *this;
    }

    SArray &operator=(SArray &&other) noexcept
    {
        if (this != &other) {
            delete[] data;
            data = std::exchange(other.data, nullptr);
            capacity = std::exchange(other.capacity, 0);
            count = std::exchange(other.count, 0);
        }
        return *this;
    }

    T &operator[](int i) { return data[i]; }
    const T &operator[](int i) const { return data[i]; }
    T *begin() { return data; }
    T *end() { return data + count; }
    const T *begin() const { return data; }
    const T *end() const { return data + count; }
    bool isEmpty() const { return count == 0; }
    T &first() { return data[0]; }
    const T &first() const { return data[0]; }
    T &last() { return data[count - 1]; }
    const T &last() const { return data[count - 1]; }

    void reserve(int n)
    {
        if (n <= capacity)
            return;
        T *fresh = new T[n];
        moveElements(fresh, data, count);
        delete[] data;
        data = fresh;
        capacity = n;
    }

    void append(const T &value)
    {
        if (count == capacity) {
            T copy = value; // `value` may live in the storage that growth releases
            grow();
            data[count++] = std::move(copy);
        } else {
            data[count++] = value;
        }
    }

    void append(T &&value)
    {
        if (count == capacity)
            grow();
        data[count++] = std::move(value);
    }

    // Inserts before index; an index at or past the end appends, a negative
    // one inserts at the front.
    void insert(int index, const T &value)
    {
        if (index >= count) {
            append(value);
            return;
        }
        T copy = value;
        if (count == capacity)
            grow();
        index = std::max(index, 0);
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memmove(data + index + 1, data + index, sizeof(T) * size_t(count - index));
        } else {
            for (int i = count; i > index; --i)
                data[i] = std::move(data[i - 1]);
        }
        data[index] = std::move(copy);
        ++count;
    }

    // Removes the element at index, shifting the later ones down; an index
    // outside [0, count) removes nothing.
    void removeAt(int index)
    {
        if (index < 0 || index >= count)
            return;
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memmove(data + index, data + index + 1, sizeof(T) * size_t(count - index - 1));
        } else {
            for (int i = index; i < count - 1; ++i)
                data[i] = std::move(data[i + 1]);
            data[count - 1] = T();
        }
        --count;
    }

    // Empties the array and keeps its storage.
    void clear()
    {
        if constexpr (!std::is_trivially_copyable_v<T>) {
            for (int i = 0; i < count; ++i)
                data[i] = T();
        }
        count = 0;
    }

private:
    void grow()
    {
        // capacity * 3 / 2 would not grow an array that reserve() made one slot
        // large, so growth is at least one slot.
        long long next = capacity == 0 ? 2 : std::max<long long>(capacity * 3LL / 2, capacity + 1LL);
        reserve(int(std::min<long long>(next, INT_MAX)));
    }

    static void copyElements(T *to, const T *from, int n)
    {
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (n > 0)
                std::memcpy(to, from, sizeof(T) * size_t(n));
        } else {
            std::copy(from, from + n, to);
        }
    }

    static void moveElements(T *to, T *from, int n)
    {
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (n > 0)
                std::memcpy(to, from, sizeof(T) * size_t(n));
        } else {
            std::move(from, from + n, to);
        }
    }
};
