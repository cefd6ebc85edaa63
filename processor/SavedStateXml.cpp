/*
 * Checks the text of a state block against a strict grammar of what the framework's XML writer
 * produces, and only then hands the block to the framework's reader. read takes the text's length
 * from the block's 8-byte header and passes at most the bytes actually present to isWritersKind.
 * isWritersKind checks the UTF-8 encoding and cuts the text at its first zero byte, then runs
 * WritersKindCheck. WritersKindCheck moves a single position along a string_view through document,
 * elements, attributes, quoted values, characters and entities, and it counts open elements
 * instead of recursing.
 */
#include "SavedStateXml.h"

#include <string_view>

namespace
{
// A strict reader of the writer's kind of XML that only says yes or no. It follows nesting with a
// counter instead of recursion, so no text can exhaust its stack.
class WritersKindCheck
{
public:
    explicit WritersKindCheck (std::string_view textToCheck) : text (textToCheck) {}

    bool document()
    {
        // A '<' anywhere before the "?>" rejects the declaration, so an element cannot hide inside
        // it. For example, "<?xml version='1.0'?>" has its "?>" at 19, and reading goes on from
        // 21.
        if (startsWith ("<?xml"))
        {
            const auto end = text.find ("?>");

            if (end == std::string_view::npos || text.substr (1, end).find ('<') != std::string_view::npos)
                return false;

            position = end + 2;
        }

        skipWhitespace();

        if (! elements())
            return false;

        skipWhitespace();
        return position == text.size();
    }

private:
    // The root element and everything in it.
    bool elements()
    {
        // Counts open elements. A self-closing "/>" never raises it. Tracing "<a><b/></a>": a sets
        // it to 1, b leaves it at 1, "</a>" brings it to 0, and the check returns true.
        int depth = 0;

        for (;;)
        {
            bool empty = false;

            if (! consume ('<') || ! name() || ! attributes (empty))
                return false;

            // The root counts as level 1, so the root and 15 levels beneath it pass.
            if (! empty && ++depth > SavedStateXml::maximumDepth)
                return false;

            // Text and end tags, up to the next start tag or the root's end.
            for (;;)
            {
                // This is reached as soon as the root closes, or at once for an empty root.
                // Whatever follows is left to document(), which accepts only whitespace there.
                if (depth == 0)
                    return true;

                if (! characters())
                    return false;

                // Any other '<' goes back to the outer loop. There name() fails on the '!' or '?'
                // of a comment, section, document type or instruction, so each of these rejects
                // the text.
                if (! startsWith ("</"))
                    break;

                position += 2;
                if (! name())
                    return false;

                skipWhitespace();
                if (! consume ('>'))
                    return false;

                --depth;
            }
        }
    }

    bool attributes (bool& empty)
    {
        for (;;)
        {
            skipWhitespace();

            if (startsWith ("/>"))
            {
                position += 2;
                empty = true;
                return true;
            }

            if (consume ('>'))
                return true;

            if (! name())
                return false;

            skipWhitespace();
            if (! consume ('='))
                return false;

            skipWhitespace();
            if (! quoted())
                return false;
        }
    }

    bool quoted()
    {
        const char quote = peek();

        if (quote != '"' && quote != '\'')
            return false;

        for (++position; position < text.size(); ++position)
        {
            const char c = text[position];

            if (c == quote)
            {
                ++position;
                return true;
            }

            // A '&' must begin an entity. entity() leaves the position on its ';', and the loop's
            // increment steps past it.
            if (c == '<' || (c == '&' && ! entity()))
                return false;
        }

        return false;
    }

    // Text content up to the next '<'; the text's end inside an element is no document.
    bool characters()
    {
        for (; position < text.size(); ++position)
        {
            const char c = text[position];

            if (c == '<')
                return true;

            if (c == '&' && ! entity())
                return false;
        }

        // The text ended inside an element without reaching another tag.
        return false;
    }

    // At '&': leaves the position on the entity's ';'.
    bool entity()
    {
        for (const std::string_view named : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
        {
            if (startsWith (named))
            {
                // The size minus one lands on the ';', matching the numeric case below.
                position += named.size() - 1;
                return true;
            }
        }

        const bool hex = startsWith ("&#x");

        if (! hex && ! startsWith ("&#"))
            return false;

        position += hex ? 3 : 2;
        const int base = hex ? 16 : 10;
        long code = 0;
        int digits = 0;

        // The loop stops on ';' or the end of the text. getHexDigitValue gives 10 to 15 for
        // letters, so in base 10 "&#1a;" fails on 'a'.
        for (; position < text.size() && text[position] != ';'; ++position, ++digits)
        {
            const int digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) text[position]);

            if (digit < 0 || digit >= base || digits >= 8)
                return false;

            code = code * base + digit;
        }

        // A position inside the text means the ';' was found. With no digits, as in "&#;", the
        // entity fails.
        return position < text.size() && digits > 0 && code <= 0x10ffff;
    }

    bool name()
    {
        const auto start = position;

        while (position < text.size() && isNameCharacter (text[position]))
            ++position;

        // A name needs at least one character.
        return position > start;
    }

    static bool isNameCharacter (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == ':' || c == '.' || c == '-';
    }

    void skipWhitespace()
    {
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t' ||
                                          text[position] == '\n' || text[position] == '\r'))
            ++position;
    }

    bool consume (char c)
    {
        if (peek() != c)
            return false;

        ++position;
        return true;
    }

    char peek() const { return position < text.size() ? text[position] : '\0'; }
    bool startsWith (std::string_view prefix) const
    {
        return text.substr (position, prefix.size()) == prefix;
    }

    std::string_view text;
    size_t position = 0;
};
} // namespace

namespace SavedStateXml
{
bool isWritersKind (const char* text, int length)
{
    // Rejects, among others, a multi-byte character that is cut short.
    if (length <= 0 || ! juce::CharPointer_UTF8::isValidString (text, length))
        return false;

    // The reader's text ends at the first zero byte, whatever the declared length.
    std::string_view view (text, (size_t) length);
    return WritersKindCheck (view.substr (0, view.find ('\0'))).document();
}

std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    // The header holds the magic number and then, at byte 4, the text's length as a little-endian
    // value.
    constexpr int headerSize = 8;

    if (data == nullptr || sizeInBytes <= headerSize)
        return nullptr;

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto* text = static_cast<const char*> (data) + headerSize;

    // The check covers no more than what the block holds. For example, a 100-byte block that
    // declares 500 has 92 bytes checked, and a negative declared length fails the check.
    if (! isWritersKind (text, juce::jmin (sizeInBytes - headerSize, declaredLength)))
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}
} // namespace SavedStateXml
