#pragma once

#include <stdexcept>

// The base of a memo kept for a run of saves: one of each kind lives at a time (a second is refused
// with std::logic_error), and the routines it serves find it through Actif().
template <class T> class MemoLot {
public:
    MemoLot(const MemoLot&) = delete;
    MemoLot& operator=(const MemoLot&) = delete;

    static T* Actif() { return actif_; }

protected:
    MemoLot() {
        if (actif_)
            throw std::logic_error("a memo of this kind is already in use");
        actif_ = static_cast<T*>(this);
    }
    ~MemoLot() { actif_ = nullptr; }

private:
    static inline T* actif_ = nullptr;
};
