#include "SavedStateXml.h"

#include <string_view>

namespace
{
// The declaration at the start, "<?xml ... ?>", which the reader skips on its own.
std::string_view withoutDeclaration (std::string_view text)
{
    if (text.substr (0, 5) == "<?xml")
        if (const auto end = text.find ("?>"); end != std::string_view::npos)
            return text.substr (end + 2);

    return text;
}

// Follows the text's tags as the reader does, far enough to see what it must not be given. Quoted
// attribute values are skipped whole; a stray quote that the reader would stop at only makes this
// scan look further than the reader goes.
bool holdsOnlyWhatTheWriterWrites (std::string_view text)
{
    int depth = 0;
    size_t i = 0;

    while ((i = text.find ('<', i)) != std::string_view::npos)
    {
        const char kind = i + 1 < text.size() ? text[i + 1] : '\0';

        if (kind == '?' || kind == '!')
            return false;

        const bool closing = kind == '/';

        if (! closing && ++depth > SavedStateXml::maximumDepth)
            return false;

        char quote = 0;
        char previous = 0;

        for (++i; i < text.size(); ++i)
        {
            const char c = text[i];

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                break;
            }

            previous = c;
        }

        if (closing || previous == '/')
            --depth;
    }

    return true;
}
} // namespace

namespace SavedStateXml
{
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    constexpr int headerSize = 8;

    if (data == nullptr || sizeInBytes <= headerSize)
        return nullptr;

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto* text = static_cast<const char*> (data) + headerSize;
    const int length = juce::jmin (sizeInBytes - headerSize, declaredLength);

    if (length > 0)
    {
        // The reader's text ends at the first zero byte, whatever the declared length.
        std::string_view view (text, (size_t) length);
        view = view.substr (0, view.find ('\0'));

        if (! juce::CharPointer_UTF8::isValidString (text, length) ||
            ! holdsOnlyWhatTheWriterWrites (withoutDeclaration (view)))
            return nullptr;
    }

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}
} // namespace SavedStateXml
