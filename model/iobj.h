#pragma once

// The base of shapes, layers and documents: what undo needs to snapshot an
// object and to put the snapshot back.
class IObj {
public:
    virtual ~IObj() = default;
    // A new object of the same class with the same field values, owned by
    // the caller.
    virtual IObj *clone() const = 0;
    // Assigns every field from another object of the same class.
    virtual void copyFrom(const IObj &other) = 0;

protected:
    IObj() = default;
    IObj(const IObj &) = default;
    IObj &operator=(const IObj &) = default;
};
